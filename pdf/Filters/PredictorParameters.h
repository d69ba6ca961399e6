#pragma once

#include "pdf/Filters/FilterParameters.h"

namespace PDF {

// What the Flate and LZW parameters share: the PNG or TIFF predictor applied
// after decoding, and the sample layout it works on.
class PredictorParameters : public FilterParameters {
public:
    int GetPredictor() const { return m_predictor; }
    void SetPredictor(int value) { m_predictor = value; }
    int GetColors() const { return m_colors; }
    void SetColors(int value) { m_colors = value; }
    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    void SetBitsPerComponent(int value) { m_bitsPerComponent = value; }
    int GetColumns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }

protected:
    PredictorParameters();
    // For the subclasses' Copy.
    void copyPredictorTo(PredictorParameters& target) const;

private:
    int m_predictor = 1;
    int m_colors = 1;
    int m_bitsPerComponent = 8;
    int m_columns = 1;
};

} // namespace PDF
