#pragma once

#include "pdf/Document/GroupResource.h"

namespace PDF {

class Group;

// A soft mask of the document: a reference to the mask's transparency-group
// form (the soft-mask dictionary's "G"), that form built as a group, and the
// id under which it is known ("soft mask" in its error).
class SoftMask : public GroupResource {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::SoftMask;
    // Writing: no object or group yet.
    static std::shared_ptr<SoftMask> Create(Document* document);
    // Reading: over a reference to the mask's group form.
    static std::shared_ptr<SoftMask> CreateFromObject(Document* document, const std::shared_ptr<Object>& object);
    ~SoftMask() override;

    void SetObject(const std::shared_ptr<Object>& object) { m_object = object; }
    // The group's stream when there is a group; else, once looked up, the
    // dictionary the object leads to.
    std::shared_ptr<Dictionary> GetDictionary();
    void SetGroup(const std::shared_ptr<Group>& group) { m_group = group; }
    // Reading: builds the mask's form as a group.
    void BuildContent();
    const std::shared_ptr<Group>& GetGroup() const { return m_group; }

    bool IsKindOf(ObjectType type) const override;

protected:
    SoftMask(Document* document, const std::shared_ptr<Object>& object);

private:
    std::shared_ptr<Group> m_group;
};

} // namespace PDF
