/*
 * Ties a shading's object to an id and finds its dictionary on demand. Create stores the object as
 * given; GetDictionary follows it through TypedResource::Target at each call and caches nothing,
 * so it reflects what the reference leads to at that moment.
 */
#include "pdf/Document/Shading.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Dictionary.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

Shading::Shading(Document* document, const std::shared_ptr<Object>& object)
    : DocumentObject(document), m_object(object) {}

Shading::~Shading() = default;

std::shared_ptr<Shading> Shading::Create(Document* document, const std::shared_ptr<Object>& object) {
    VYT_TRY {
        return MakeObject<Shading>(document, object);
    }
    VYT_CATCH
}

bool Shading::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

std::shared_ptr<Dictionary> Shading::GetDictionary() const {
    VYT_TRY {
        return ObjectCast<Dictionary>(TypedResource::Target(m_object));
    }
    VYT_CATCH
}

// The test comes before the assignment, so a rejected empty id leaves the former one in place.
void Shading::SetId(const std::string& id) {
    VYT_TRY {
        if (id.empty())
            VYT_THROW("Null or empty shading id");
        m_id = id;
    }
    VYT_CATCH
}

} // namespace PDF
