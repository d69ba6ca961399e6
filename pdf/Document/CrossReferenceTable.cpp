/*
 * Numbers new indirect objects, finds objects by number or by held value, and records file
 * offsets. The sections are the data, and two caches are derived from them. The entry list with
 * its index and maxima is renewed when m_dirty is set, the maps from held objects back to entries
 * when a look-up misses. AddSection marks both as out of date, while addIndirectObject extends
 * them in place. A section must exist before objects are added.
 */
#include "pdf/Document/CrossReferenceTable.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"

#include <algorithm>
#include <limits>

namespace PDF {

namespace {

// The number fills the high 32 bits and the generation the low ones, so (3, 1) becomes
// 0x0000000300000001. Going through uint32_t keeps a negative generation from sign-extending over
// the number.
uint64_t keyOf(int32_t number, int32_t generation) {
    return (uint64_t(uint32_t(number)) << 32) | uint32_t(generation);
}

// The object an entry's indirect object holds, if any.
const Object* heldBy(const CrossReference& entry) {
    const std::shared_ptr<IndirectObject>& indirect = entry.GetIndirectObject();
    return indirect ? indirect->GetObject().get() : nullptr;
}

} // namespace

CrossReferenceTable::CrossReferenceTable() : Object(ObjectType::CrossReferenceTable) {}

CrossReferenceTable::~CrossReferenceTable() = default;

std::shared_ptr<CrossReferenceTable> CrossReferenceTable::Create() {
    VYT_TRY {
        return MakeObject<CrossReferenceTable>();
    }
    VYT_CATCH
}

bool CrossReferenceTable::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

// The entry is made not in use, so numbering passes over it: the first object added to a fresh
// table gets number 1 and generation 0, not 65535.
void CrossReferenceTable::Initialize() {
    VYT_TRY {
        auto subsection = CrossReferenceSubsection::Create(0, 0);
        subsection->AddEntry(CrossReference::Create(int64_t(0), 65535, false), true);
        auto section = CrossReferenceSection::Create();
        section->AddSubsection(subsection);
        AddSection(section);
    }
    VYT_CATCH
}

void CrossReferenceTable::AddSection(const std::shared_ptr<CrossReferenceSection>& section) {
    VYT_TRY {
        m_sections.push_back(section);
        m_dirty = true;
        m_holdersBuilt = false;
    }
    VYT_CATCH
}

// The walk order decides the winner, because emplace refuses a key already present. In-use entries
// (4, 0), (7, 2) and again (4, 0) give a list of two and the maxima 7 and 2, so the next new
// object is number 8 with generation 2.
void CrossReferenceTable::rebuildEntries() {
    m_entries.clear();
    m_index.clear();
    m_maxNumber = 0;
    m_maxGeneration = 0;
    for (const auto& section : m_sections) {
        for (const auto& subsection : section->GetSubsections()) {
            for (const auto& entry : subsection->GetEntries()) {
                // Free entries must drop out before the maxima are taken; one of generation 65535
                // would otherwise pass that generation on to new objects.
                if (!entry->IsInUse())
                    continue;
                m_maxNumber = std::max(m_maxNumber, entry->GetObjectNumber());
                m_maxGeneration = std::max(m_maxGeneration, entry->GetGeneration());
                if (m_index.emplace(keyOf(entry->GetObjectNumber(), entry->GetGeneration()), entry).second)
                    m_entries.push_back(entry);
            }
        }
    }
    m_dirty = false;
}

void CrossReferenceTable::ensureEntries() {
    if (m_dirty)
        rebuildEntries();
}

const std::vector<std::shared_ptr<CrossReference>>& CrossReferenceTable::GetEntries() {
    VYT_TRY {
        ensureEntries();
        return m_entries;
    }
    VYT_CATCH
}

// The generation comes first here but second in keyOf; mixing them up would look for a different
// object without any error.
std::shared_ptr<Object> CrossReferenceTable::GetObject(int32_t generation, int32_t number) {
    VYT_TRY {
        ensureEntries();
        auto found = m_index.find(keyOf(number, generation));
        if (found == m_index.end() || !found->second->GetIndirectObject())
            return nullptr;
        return found->second->GetIndirectObject()->GetObject();
    }
    VYT_CATCH
}

// Callers pass entries in walk order, because emplace keeps whichever holder of a value comes
// first.
void CrossReferenceTable::noteHolder(const std::shared_ptr<CrossReference>& entry) {
    if (!entry->IsInUse() || !entry->GetIndirectObject())
        return;
    m_byIndirect[entry->GetIndirectObject().get()].push_back(entry);
    if (const Object* held = heldBy(*entry))
        m_byObject.emplace(held, entry);
}

// Walks the sections rather than the entry list, so entries that the list dropped as duplicates
// are noted too and SetOffset can reach them.
void CrossReferenceTable::rebuildHolders() {
    m_byObject.clear();
    m_byIndirect.clear();
    for (const auto& section : m_sections)
        for (const auto& subsection : section->GetSubsections())
            for (const auto& entry : subsection->GetEntries())
                noteHolder(entry);
    m_holdersBuilt = true;
}

// The result points into m_byObject and is valid until the next rebuildHolders clears the map;
// adding further entries does not move it. A stale match counts as a miss, which makes
// GetReference rebuild.
const std::shared_ptr<CrossReference>* CrossReferenceTable::findHolderOf(const Object* object) const {
    auto found = m_byObject.find(object);
    if (found == m_byObject.end())
        return nullptr;
    // An indirect object may have been given another value since.
    const CrossReference& entry = *found->second;
    return entry.IsInUse() && heldBy(entry) == object ? &found->second : nullptr;
}

// Tries the maps as they are, then rebuilds them once, so a value that no entry holds costs a full
// walk on each call. Unlike the reference from AddObject, this one is bound to the value and not
// to its indirect object.
std::shared_ptr<Reference> CrossReferenceTable::GetReference(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        if (!object)
            return nullptr;
        const std::shared_ptr<CrossReference>* entry = m_holdersBuilt ? findHolderOf(object.get()) : nullptr;
        if (!entry) {
            rebuildHolders();
            entry = findHolderOf(object.get());
        }
        if (!entry)
            return nullptr;
        auto reference = Reference::Create((*entry)->GetObjectNumber(), (*entry)->GetGeneration());
        reference->SetObject(object);
        return reference;
    }
    VYT_CATCH
}

void CrossReferenceTable::SetOffset(const std::shared_ptr<IndirectObject>& object, int64_t offset) {
    VYT_TRY {
        if (!object)
            return;
        auto current = [&]() -> const std::vector<std::shared_ptr<CrossReference>>* {
            auto found = m_byIndirect.find(object.get());
            if (found == m_byIndirect.end())
                return nullptr;
            for (const auto& entry : found->second)
                if (!entry->IsInUse() || entry->GetIndirectObject() != object)
                    return nullptr;
            return &found->second;
        };
        const std::vector<std::shared_ptr<CrossReference>>* entries = m_holdersBuilt ? current() : nullptr;
        if (!entries) {
            // Reached when the maps are not built, do not know the object, or list an entry that
            // was freed or refilled. If the second look-up fails too, the offset is not stored
            // anywhere.
            rebuildHolders();
            entries = current();
        }
        if (!entries)
            return;
        for (const auto& entry : *entries)
            entry->setOffset(offset);
    }
    VYT_CATCH
}

// Counts the entries present, not the subsections' own GetCount values. The sum is kept in 64 bits
// so that the limit is tested before narrowing. After Initialize and three added objects that are
// not streams it is 4.
int32_t CrossReferenceTable::GetSize() const {
    VYT_TRY {
        int64_t size = 0;
        for (const auto& section : m_sections)
            for (const auto& subsection : section->GetSubsections())
                size += static_cast<int64_t>(subsection->GetEntries().size());
        if (size > std::numeric_limits<int32_t>::max())
            VYT_THROW("Too many cross-reference entries");
        return static_cast<int32_t>(size);
    }
    VYT_CATCH
}

std::shared_ptr<Reference> CrossReferenceTable::addIndirectObject(const std::shared_ptr<Object>& object) {
    if (m_sections.empty())
        VYT_THROW("There are no sections");
    // The caches must be current first: the new number comes from m_maxNumber, and the additions
    // further down would be incomplete on top of an outdated list.
    ensureEntries();
    if (m_maxNumber == std::numeric_limits<int32_t>::max())
        VYT_THROW("No object number left");
    const std::shared_ptr<CrossReferenceSubsection>& subsection = m_sections.front()->GetLastSubsection();
    int32_t number = m_maxNumber + 1;
    int32_t generation = m_maxGeneration;
    auto indirect = IndirectObject::Create(number, generation);
    indirect->SetObject(object);
    auto entry = CrossReference::Create(number, generation, indirect);
    subsection->AddEntry(entry, true);

    // No in-use entry has a number this high, so the entry is new to the list.
    m_maxNumber = number;
    m_index.emplace(keyOf(number, generation), entry);
    m_entries.push_back(entry);
    if (m_holdersBuilt)
        noteHolder(entry);

    auto reference = Reference::Create(number, generation);
    reference->SetObject(indirect);
    return reference;
}

// The stream is numbered before its length: with 5 as the highest number in use, the stream
// becomes object 6 and the length object 7, starting at 0.
std::shared_ptr<Reference> CrossReferenceTable::AddObject(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        std::shared_ptr<Reference> reference = addIndirectObject(object);
        if (auto stream = ObjectCast<Stream>(object))
            stream->ReplaceLength(addIndirectObject(Integer::Create(0)));
        return reference;
    }
    VYT_CATCH
}

} // namespace PDF
