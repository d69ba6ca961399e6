/*
 * Keeps the object, dictionary and id behind a resource, looking the dictionary up on first need.
 */
#include "pdf/Document/GroupResource.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/GroupBase.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

// The kind is kept as a bare pointer, so its text must outlive the resource, as a string literal
// does.
GroupResource::GroupResource(Document* document, const std::shared_ptr<Object>& object, const char* kind)
    : DocumentObject(document), m_object(object), m_kind(kind) {}

GroupResource::~GroupResource() = default;

std::shared_ptr<Dictionary> GroupResource::dictionaryOf(const GroupBase* group) {
    if (group)
        return ObjectCast<Dictionary>(group->GetDictionary());
    // A successful look-up is cached; one that finds no dictionary leaves the member null and is
    // repeated on the next call.
    if (!m_dictionary && m_object)
        m_dictionary = ObjectCast<Dictionary>(TypedResource::Target(m_object));
    return m_dictionary;
}

std::shared_ptr<Stream> GroupResource::contentStreamOf(const std::shared_ptr<Object>& target) {
    auto stream = ObjectCast<Stream>(target);
    if (!stream)
        VYT_THROW("Bad group content");
    return stream;
}

void GroupResource::SetId(const std::string& id) {
    VYT_TRY {
        if (id.empty())
            VYT_THROW("Null or empty %s id", m_kind);
        m_id = id;
    }
    VYT_CATCH
}

} // namespace PDF
