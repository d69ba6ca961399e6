/*
 * Copies the four predictor settings between records, so that subclasses need no access to the
 * private fields.
 */
#include "pdf/Filters/PredictorParameters.h"

namespace PDF {

PredictorParameters::PredictorParameters() = default;

void PredictorParameters::copyPredictorTo(PredictorParameters& target) const {
    target.m_predictor = m_predictor;
    target.m_colors = m_colors;
    target.m_bitsPerComponent = m_bitsPerComponent;
    target.m_columns = m_columns;
}

} // namespace PDF
