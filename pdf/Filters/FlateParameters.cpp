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
    return type == Type || FilterParameters::IsKindOf(type);
}

std::shared_ptr<Object> FlateParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<FlateParameters> copy = Create();
        copy->m_predictor = m_predictor;
        copy->m_colors = m_colors;
        copy->m_bitsPerComponent = m_bitsPerComponent;
        copy->m_columns = m_columns;
        copy->m_skipBytes = m_skipBytes;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
