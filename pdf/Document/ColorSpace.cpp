/*
 * Pairs the object of a colour space, fixed at construction, with an id that can be set later.
 * Both ways of reading the object go through TypedResource: GetObject hands out the object itself
 * or a copy, GetArray follows it to its target.
 */
#include "pdf/Document/ColorSpace.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Array.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

ColorSpace::ColorSpace(Document* document, const std::shared_ptr<Object>& object)
    : DocumentObject(document), m_object(object) {}

ColorSpace::~ColorSpace() = default;

std::shared_ptr<ColorSpace> ColorSpace::Create(Document* document, const std::shared_ptr<Object>& object) {
    VYT_TRY {
        return MakeObject<ColorSpace>(document, object);
    }
    VYT_CATCH
}

bool ColorSpace::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

std::shared_ptr<Object> ColorSpace::GetObject(bool copy) const {
    VYT_TRY {
        return TypedResource::Give(m_object, copy);
    }
    VYT_CATCH
}

// A target of another type, such as a plain name, gives an empty pointer, so callers have to check
// the result.
std::shared_ptr<Array> ColorSpace::GetArray() const {
    VYT_TRY {
        return ObjectCast<Array>(TypedResource::Target(m_object));
    }
    VYT_CATCH
}

// The check comes before the assignment, so a refused call keeps the previous id, and an id once
// set can't become empty again.
void ColorSpace::SetId(const std::string& id) {
    VYT_TRY {
        if (id.empty())
            VYT_THROW("Null or empty color space id");
        m_id = id;
    }
    VYT_CATCH
}

} // namespace PDF
