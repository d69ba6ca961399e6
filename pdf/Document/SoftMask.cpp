/*
 * Holds a soft mask's object and the group built from it. For reading, CreateFromObject stores the
 * object and BuildContent must run before GetGroup has a group to return; for writing, Create
 * starts with neither and the setters supply them.
 */
#include "pdf/Document/SoftMask.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

SoftMask::SoftMask(Document* document, const std::shared_ptr<Object>& object)
    : GroupResource(document, object, "soft mask") {}

SoftMask::~SoftMask() = default;

std::shared_ptr<SoftMask> SoftMask::Create(Document* document) {
    VYT_TRY {
        return MakeObject<SoftMask>(document, nullptr);
    }
    VYT_CATCH
}

std::shared_ptr<SoftMask> SoftMask::CreateFromObject(Document* document, const std::shared_ptr<Object>& object) {
    VYT_TRY {
        return MakeObject<SoftMask>(document, object);
    }
    VYT_CATCH
}

bool SoftMask::IsKindOf(ObjectType type) const {
    return type == Type || GroupResource::IsKindOf(type);
}

// Passes the raw group pointer, which is null until SetGroup or BuildContent has supplied one.
std::shared_ptr<Dictionary> SoftMask::GetDictionary() {
    VYT_TRY {
        return dictionaryOf(m_group.get());
    }
    VYT_CATCH
}

// The member is set only after Build returns, so a build that throws leaves the former group
// untouched.
void SoftMask::BuildContent() {
    VYT_TRY {
        std::shared_ptr<Group> group =
            Group::CreateFromStream(GetDocument(), contentStreamOf(TypedResource::Target(m_object)));
        group->Build(nullptr);
        m_group = group;
    }
    VYT_CATCH
}

} // namespace PDF
