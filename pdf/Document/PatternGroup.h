#pragma once

#include "pdf/Document/GroupBase.h"

namespace PDF {

// The content of a tiling pattern: its stream is both the pattern dictionary
// and the content. The pattern's other entries are written into the stream's
// dictionary by its users.
class PatternGroup : public GroupBase {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::PatternGroup;
    // Writing: no stream until InitializeDictionary.
    static std::shared_ptr<PatternGroup> Create(Document* document);
    // Reading: Build follows.
    static std::shared_ptr<PatternGroup> CreateFromStream(Document* document, const std::shared_ptr<Stream>& stream);
    ~PatternGroup() override;

    // A new stream prepared by the base steps, with "Type" /Pattern and
    // "PatternType" 1.
    void InitializeDictionary() override;

    bool IsKindOf(ObjectType type) const override;
    void View() const override;

protected:
    PatternGroup(Document* document, const std::shared_ptr<Stream>& stream);
};

} // namespace PDF
