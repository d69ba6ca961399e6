#pragma once

#include "pdf/Document/GroupBase.h"

namespace PDF {

// A form XObject: its stream is both the form dictionary and the content.
class Group : public GroupBase {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Group;
    // Writing: no stream until InitializeDictionary.
    static std::shared_ptr<Group> Create(Document* document);
    // Reading: Build follows.
    static std::shared_ptr<Group> CreateFromStream(Document* document, const std::shared_ptr<Stream>& stream);
    ~Group() override;

    // A new stream prepared by the base steps, with "Type" /XObject,
    // "Subtype" /Form and "FormType" 1.
    void InitializeDictionary() override;

    // The transparency group attributes ("Group"), or empty.
    std::shared_ptr<Dictionary> GetGroupAttributes() const;
    // Registers the dictionary as a new indirect object named by "Group"; an
    // empty one changes nothing.
    void SetGroupAttributes(const std::shared_ptr<Dictionary>& attributes);
    void SetBBox(const std::shared_ptr<Object>& box) { SetEntry("BBox", box); }

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    Group(Document* document, const std::shared_ptr<Stream>& stream);
};

} // namespace PDF
