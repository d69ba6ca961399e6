/*
 * Creates, identifies and copies JPX parameter records; type queries this class does not match go
 * on to FilterParameters.
 */
#include "pdf/Filters/JPXDecodeParameters.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

JPXDecodeParameters::JPXDecodeParameters() = default;

std::shared_ptr<JPXDecodeParameters> JPXDecodeParameters::Create() {
    VYT_TRY {
        return MakeObject<JPXDecodeParameters>();
    }
    VYT_CATCH
}

bool JPXDecodeParameters::IsKindOf(ObjectType type) const {
    return type == Type || FilterParameters::IsKindOf(type);
}

// Starts from a default record and overwrites each field, so a new field needs its own line here.
std::shared_ptr<Object> JPXDecodeParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<JPXDecodeParameters> copy = Create();
        copy->m_width = m_width;
        copy->m_height = m_height;
        copy->m_sMaskInData = m_sMaskInData;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
