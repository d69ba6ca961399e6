/*
 * Creates, identifies and copies Flate parameter records. A type query climbs from this class
 * through the predictor base, so a record also answers to FilterParameters.
 */
#include "pdf/Filters/FlateParameters.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

FlateParameters::FlateParameters() = default;

std::shared_ptr<FlateParameters> FlateParameters::Create() {
    VYT_TRY {
        return MakeObject<FlateParameters>();
    }
    VYT_CATCH
}

bool FlateParameters::IsKindOf(ObjectType type) const {
    return type == Type || PredictorParameters::IsKindOf(type);
}

// A field added to this class must be copied here as well, or copies fall back to its default.
std::shared_ptr<Object> FlateParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<FlateParameters> copy = Create();
        copyPredictorTo(*copy);
        copy->m_skipBytes = m_skipBytes;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
