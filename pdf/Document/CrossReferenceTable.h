#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace PDF {

class CrossReference;
class CrossReferenceSection;
class Reference;

// Every indirect object of a document, in sections, subsections and entries.
// The in-use entries, once per (number, generation) with the first
// occurrence winning, form the entry list, rebuilt when out of date.
class CrossReferenceTable : public Object {
public:
    static constexpr ObjectType Type = ObjectType::CrossReferenceTable;
    static std::shared_ptr<CrossReferenceTable> Create();

    // For writing: one section, one subsection from object 0 holding the free
    // entry 0 with generation 65535. New objects go into that subsection.
    void Initialize();
    void AddSection(const std::shared_ptr<CrossReferenceSection>& section);
    const std::vector<std::shared_ptr<CrossReferenceSection>>& GetSections() const { return m_sections; }
    const std::vector<std::shared_ptr<CrossReference>>& GetEntries();
    // The value held by the in-use entry with that generation and number;
    // empty when there is none or it holds nothing yet.
    std::shared_ptr<Object> GetObject(int32_t generation, int32_t number);

    // Adds the object as a new indirect object numbered after the highest
    // number in use, with the highest generation in use, and returns a
    // reference bound to the indirect object. A stream also gets an indirect
    // integer for its length, which its "Length" then refers to.
    std::shared_ptr<Reference> AddObject(const std::shared_ptr<Object>& object);

    bool IsKindOf(ObjectType type) const override;

protected:
    CrossReferenceTable();

private:
    void rebuildEntries();
    std::shared_ptr<Reference> addIndirectObject(const std::shared_ptr<Object>& object);

    std::vector<std::shared_ptr<CrossReferenceSection>> m_sections;
    std::vector<std::shared_ptr<CrossReference>> m_entries;
    std::map<std::pair<int32_t, int32_t>, std::shared_ptr<CrossReference>> m_index;
    bool m_dirty = true;
};

} // namespace PDF
