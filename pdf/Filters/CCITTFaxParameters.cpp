/*
 * Creates, identifies and duplicates the CCITT fax parameter object. Copy starts from a default
 * object made by Create and then overwrites its values one by one.
 */
#include "pdf/Filters/CCITTFaxParameters.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

CCITTFaxParameters::CCITTFaxParameters() = default;

std::shared_ptr<CCITTFaxParameters> CCITTFaxParameters::Create() {
    VYT_TRY {
        return MakeObject<CCITTFaxParameters>();
    }
    VYT_CATCH
}

bool CCITTFaxParameters::IsKindOf(ObjectType type) const {
    return type == Type || FilterParameters::IsKindOf(type);
}

// Each data member is listed by hand: one added to the class but not here would silently have its
// default value in the copy.
std::shared_ptr<Object> CCITTFaxParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<CCITTFaxParameters> copy = Create();
        copy->m_k = m_k;
        copy->m_columns = m_columns;
        copy->m_rows = m_rows;
        copy->m_damagedRowsBeforeError = m_damagedRowsBeforeError;
        copy->m_endOfLine = m_endOfLine;
        copy->m_encodedByteAlign = m_encodedByteAlign;
        copy->m_endOfBlock = m_endOfBlock;
        copy->m_blackIs1 = m_blackIs1;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
