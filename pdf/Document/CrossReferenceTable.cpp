#include "pdf/Document/CrossReferenceTable.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/Integer.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"
#include "pdf/BaseTypes/Stream.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"

#include <algorithm>

namespace PDF {

CrossReferenceTable::CrossReferenceTable() : Object(ObjectType::CrossReferenceTable) {}

std::shared_ptr<CrossReferenceTable> CrossReferenceTable::Create() {
    VYT_TRY {
        return std::shared_ptr<CrossReferenceTable>(new CrossReferenceTable());
    }
    VYT_CATCH
}

bool CrossReferenceTable::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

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

std::shared_ptr<Reference> CrossReferenceTable::addIndirectObject(const std::shared_ptr<Object>& object) {
    if (m_sections.empty())
        VYT_THROW("There are no sections");
    int32_t number = 0, generation = 0;
    for (const auto& section : m_sections) {
        for (const auto& subsection : section->GetSubsections()) {
            for (const auto& entry : subsection->GetEntries()) {
                if (!entry->IsInUse())
                    continue;
                number = std::max(number, entry->GetObjectNumber());
                generation = std::max(generation, entry->GetGeneration());
            }
        }
    }
    ++number;
    auto indirect = IndirectObject::Create(number, generation);
    indirect->SetObject(object);
    m_sections.front()->GetLastSubsection()->AddEntry(CrossReference::Create(number, generation, indirect), true);
    m_dirty = true;
    auto reference = Reference::Create(number, generation);
    reference->SetObject(indirect);
    return reference;
}

std::shared_ptr<Reference> CrossReferenceTable::AddObject(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        std::shared_ptr<Reference> reference = addIndirectObject(object);
        if (auto stream = ObjectCast<Stream>(object))
            stream->ReplaceLength(addIndirectObject(Integer::Create(0)));
        return reference;
    }
    VYT_CATCH
}

void CrossReferenceTable::AddSection(const std::shared_ptr<CrossReferenceSection>& section) {
    VYT_TRY {
        m_sections.push_back(section);
        m_dirty = true;
    }
    VYT_CATCH
}

void CrossReferenceTable::rebuildEntries() {
    m_entries.clear();
    m_index.clear();
    for (const auto& section : m_sections) {
        for (const auto& subsection : section->GetSubsections()) {
            for (const auto& entry : subsection->GetEntries()) {
                if (!entry->IsInUse())
                    continue;
                auto key = std::make_pair(entry->GetObjectNumber(), entry->GetGeneration());
                if (m_index.emplace(key, entry).second)
                    m_entries.push_back(entry);
            }
        }
    }
    m_dirty = false;
}

const std::vector<std::shared_ptr<CrossReference>>& CrossReferenceTable::GetEntries() {
    VYT_TRY {
        if (m_dirty)
            rebuildEntries();
        return m_entries;
    }
    VYT_CATCH
}

std::shared_ptr<Object> CrossReferenceTable::GetObject(int32_t generation, int32_t number) {
    VYT_TRY {
        if (m_dirty)
            rebuildEntries();
        auto found = m_index.find(std::make_pair(number, generation));
        if (found == m_index.end() || !found->second->GetIndirectObject())
            return nullptr;
        return found->second->GetIndirectObject()->GetObject();
    }
    VYT_CATCH
}

} // namespace PDF
