#include "pdf/Document/SoftMask.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

SoftMask::SoftMask(Document* document, const std::shared_ptr<Object>& object)
    : DocumentObject(document), m_object(object) {}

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
    return type == Type || DocumentObject::IsKindOf(type);
}

std::shared_ptr<Dictionary> SoftMask::GetDictionary() {
    VYT_TRY {
        if (m_group)
            return ObjectCast<Dictionary>(m_group->GetDictionary());
        if (!m_dictionary && m_object)
            m_dictionary = ObjectCast<Dictionary>(TypedResource::Target(m_object));
        return m_dictionary;
    }
    VYT_CATCH
}

void SoftMask::BuildContent() {
    VYT_TRY {
        auto stream = ObjectCast<Stream>(TypedResource::Target(m_object));
        if (!stream)
            VYT_THROW("Bad group content");
        std::shared_ptr<Group> group = Group::CreateFromStream(GetDocument(), stream);
        group->Build(nullptr);
        m_group = group;
    }
    VYT_CATCH
}

void SoftMask::SetId(const std::string& id) {
    VYT_TRY {
        if (id.empty())
            VYT_THROW("Null or empty soft mask id");
        m_id = id;
    }
    VYT_CATCH
}

} // namespace PDF
