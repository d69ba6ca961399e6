/*
 * Creates, identifies and duplicates the parameter object for DCT decoding.
 */
#include "pdf/Filters/DCTDecodeParameters.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

DCTDecodeParameters::DCTDecodeParameters() = default;

std::shared_ptr<DCTDecodeParameters> DCTDecodeParameters::Create() {
    VYT_TRY {
        return MakeObject<DCTDecodeParameters>();
    }
    VYT_CATCH
}

bool DCTDecodeParameters::IsKindOf(ObjectType type) const {
    return type == Type || FilterParameters::IsKindOf(type);
}

// The copy is a separate object, so later changes to one do not reach the other. A new data member
// must be added here or it falls back to its default.
std::shared_ptr<Object> DCTDecodeParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<DCTDecodeParameters> copy = Create();
        copy->m_colorTransform = m_colorTransform;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
