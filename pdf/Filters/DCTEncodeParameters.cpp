/*
 * Creates, identifies and duplicates the settings handed to the DCT encoder.
 */
#include "pdf/Filters/DCTEncodeParameters.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

DCTEncodeParameters::DCTEncodeParameters() = default;

std::shared_ptr<DCTEncodeParameters> DCTEncodeParameters::Create() {
    VYT_TRY {
        return MakeObject<DCTEncodeParameters>();
    }
    VYT_CATCH
}

bool DCTEncodeParameters::IsKindOf(ObjectType type) const {
    return type == Type || FilterParameters::IsKindOf(type);
}

// Builds on Create, so the copy begins with the defaults, quality 95 among them, and takes over
// each value in turn. A member left out here would keep its default in the copy.
std::shared_ptr<Object> DCTEncodeParameters::Copy() const {
    VYT_TRY {
        std::shared_ptr<DCTEncodeParameters> copy = Create();
        copy->m_components = m_components;
        copy->m_width = m_width;
        copy->m_height = m_height;
        copy->m_quality = m_quality;
        return copy;
    }
    VYT_CATCH
}

} // namespace PDF
