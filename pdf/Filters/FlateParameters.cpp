#include "pdf/Filters/FlateParameters.h"

#include "common/Exception.h"

namespace PDF {

FlateParameters::FlateParameters() = default;

std::shared_ptr<FlateParameters> FlateParameters::Create() {
    VYT_TRY {
        return std::shared_ptr<FlateParameters>(new FlateParameters());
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
