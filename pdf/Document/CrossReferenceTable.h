#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace PDF {

class CrossReference;
class CrossReferenceSection;
class IndirectObject;
class Reference;

// Every indirect object of a document, in sections, subsections and entries.
// The in-use entries, once per (number, generation) with the first
// occurrence winning, form the entry list. The list, its index and the
// highest number and generation in use are rebuilt on the first access after
// a section was added; AddObject keeps them up to date itself, so that
// numbering, finding and recording offsets cost constant time however large
// the table grows.
class CrossReferenceTable : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::CrossReferenceTable;
    static std::shared_ptr<CrossReferenceTable> Create();
    ~CrossReferenceTable() override;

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
    // integer for its length, which its "Length" then refers to. Throws
    // "There are no sections" before Initialize or AddSection.
    std::shared_ptr<Reference> AddObject(const std::shared_ptr<Object>& object);
    // A new reference, bound to the object, with the number and generation of
    // the first in-use entry whose indirect object holds this very object;
    // empty when there is none.
    std::shared_ptr<Reference> GetReference(const std::shared_ptr<Object>& object);
    // Every in-use entry whose indirect object is this one takes the offset.
    void SetOffset(const std::shared_ptr<IndirectObject>& object, int64_t offset);
    // The number of entries of all subsections, free ones included.
    int32_t GetSize() const;

    bool IsKindOf(ObjectType type) const override;

protected:
    CrossReferenceTable();

private:
    void ensureEntries();
    void rebuildEntries();
    // Finds the entries holding objects; rebuilt by a walk of every entry
    // when a look-up misses, so entries that the reader filled in later are
    // found too.
    void rebuildHolders();
    void noteHolder(const std::shared_ptr<CrossReference>& entry);
    const std::shared_ptr<CrossReference>* findHolderOf(const Object* object) const;
    std::shared_ptr<Reference> addIndirectObject(const std::shared_ptr<Object>& object);

    std::vector<std::shared_ptr<CrossReferenceSection>> m_sections;
    std::vector<std::shared_ptr<CrossReference>> m_entries;
    // (number, generation) to the entry of the list.
    std::unordered_map<uint64_t, std::shared_ptr<CrossReference>> m_index;
    int32_t m_maxNumber = 0;
    int32_t m_maxGeneration = 0;
    bool m_dirty = true;

    // Held object to the first entry holding it, and indirect object to every
    // entry holding it.
    std::unordered_map<const Object*, std::shared_ptr<CrossReference>> m_byObject;
    std::unordered_map<const IndirectObject*, std::vector<std::shared_ptr<CrossReference>>> m_byIndirect;
    bool m_holdersBuilt = false;
};

} // namespace PDF
