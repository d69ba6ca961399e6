#pragma once

#include <map>
#include <memory>
#include <utility>

namespace PDF {

class Group;
class IResourceProvider;
class Object;
class Stream;

// The form XObjects built while one document is read: one PDF::Group per
// form stream and resource provider, shared by every "Do" of that form
// anywhere in the document, so that memory and time grow with distinct forms
// and not with placements (step and repeat, imposed sheets, forms drawing
// the next one twice). Building depends on nothing else, so the operations
// are the same as with a group per invocation.
//
// A form with resources of its own never looks into the provider: callers
// then give no provider, and every provider shares one group. The record
// keeps each group, and with it its stream, alive; a provider that is a PDF
// object is watched, so that an entry is not found again through the address
// of a provider that has gone.
class BuiltForms {
public:
    BuiltForms();
    ~BuiltForms();
    BuiltForms(const BuiltForms&) = delete;
    BuiltForms& operator=(const BuiltForms&) = delete;

    // The group built for the form with that provider, or empty.
    std::shared_ptr<Group> Find(const Stream* form, const IResourceProvider* provider) const;
    // Records a group built over the form with that provider.
    void Keep(const Stream* form, const IResourceProvider* provider, const std::shared_ptr<Group>& group);
    size_t GetCount() const { return m_groups.size(); }
    void Clear() { m_groups.clear(); }

private:
    struct Entry {
        std::shared_ptr<Group> group;
        std::weak_ptr<const Object> provider;
        bool watched = false;
    };
    std::map<std::pair<const Stream*, const IResourceProvider*>, Entry> m_groups;
};

} // namespace PDF
