/*
 * Creates, identifies and copies LZW parameter records, leaving the four predictor fields to the
 * base class.
 */
#include "pdf/Filters/LZWParameters.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

LZWParameters::LZWParameters() = default;

std::shared_ptr<LZWParameters> LZWParameters::Create() {
    VYT_TRY {
        return MakeObject<LZWParameters>();
    }
    VYT_CATCH
}

bool LZWParameters::IsKindOf(ObjectType type) const {
    return type == Type || PredictorParameters::IsKindOf(type);
}

// The base fields are private to the predictor class, so its helper copies them; only the
// early-change value is handled here.
std::shared_ptr<Object> LZWParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<LZWParameters> copy = Create();
        copyPredictorTo(*copy);
        copy->m_earlyChange = m_earlyChange;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
