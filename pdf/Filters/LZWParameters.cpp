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
    return type == Type || FilterParameters::IsKindOf(type);
}

std::shared_ptr<Object> LZWParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<LZWParameters> copy = Create();
        copy->m_predictor = m_predictor;
        copy->m_colors = m_colors;
        copy->m_bitsPerComponent = m_bitsPerComponent;
        copy->m_columns = m_columns;
        copy->m_earlyChange = m_earlyChange;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
