/*
 * Keeps built groups in a map keyed by the addresses of form and provider. Find treats an entry as
 * missing once its watched provider is gone.
 */
#include "pdf/Document/BuiltForms.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/Object.h"
#include "pdf/Document/Group.h"
#include "pdf/Document/IResourceProvider.h"

namespace PDF {

BuiltForms::BuiltForms() = default;

BuiltForms::~BuiltForms() = default;

// An entry whose provider has expired stays in the map and still counts in GetCount; a later Keep
// under the same pair of addresses overwrites it.
std::shared_ptr<Group> BuiltForms::Find(const Stream* form, const IResourceProvider* provider) const {
    VYT_TRY {
        auto found = m_groups.find({form, provider});
        if (found == m_groups.end())
            return nullptr;
        if (found->second.watched && found->second.provider.expired())
            return nullptr;
        return found->second.group;
    }
    VYT_CATCH
}

void BuiltForms::Keep(const Stream* form, const IResourceProvider* provider, const std::shared_ptr<Group>& group) {
    VYT_TRY {
        if (!form || !group)
            VYT_THROW("Null form to keep");
        Entry entry;
        entry.group = group;
        if (auto object = dynamic_cast<const Object*>(provider)) {
            // The weak pointer is empty when no shared_ptr owns the provider. Such an entry is
            // left unwatched, since Find would otherwise take it for expired at once.
            entry.provider = object->weak_from_this();
            entry.watched = !entry.provider.expired();
        }
        m_groups[{form, provider}] = std::move(entry);
    }
    VYT_CATCH
}

} // namespace PDF
