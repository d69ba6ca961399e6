#pragma once

#include "pdf/Document/GroupResource.h"

namespace PDF {

class PatternGroup;

// A pattern of the document: a reference to its dictionary, the content of a
// tiling pattern, and the id under which it is known ("pattern" in its
// error).
class Pattern : public GroupResource {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Pattern;
    // Writing: no object, dictionary or group yet.
    static std::shared_ptr<Pattern> Create(Document* document);
    // Reading: over a reference to the pattern's dictionary.
    static std::shared_ptr<Pattern> CreateFromObject(Document* document, const std::shared_ptr<Object>& object);
    ~Pattern() override;

    void SetObject(const std::shared_ptr<Object>& object);
    // A shading pattern's dictionary, given directly.
    void SetDictionary(const std::shared_ptr<Dictionary>& dictionary);
    // The tiling content's stream when there is a group; else the dictionary
    // given or, once looked up, the one the object leads to.
    std::shared_ptr<Dictionary> GetDictionary();
    // Writing: gives the pattern a prepared tiling content, once.
    void CreatePatternGroup();
    // Reading: builds the content of a tiling pattern; a "PatternType" other
    // than 1 has none.
    void BuildContent();
    const std::shared_ptr<PatternGroup>& GetPatternGroup() const { return m_group; }

    bool IsKindOf(ObjectType type) const override;

protected:
    Pattern(Document* document, const std::shared_ptr<Object>& object);

private:
    // What GetDictionary gives, without keeping it.
    const Object* currentDictionary() const;
    // Tells the document, which finds patterns by their dictionary, when the
    // dictionary is no longer `before`.
    void dictionaryChanged(const Object* before);

    std::shared_ptr<PatternGroup> m_group;
};

} // namespace PDF
