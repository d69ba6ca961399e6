#include "pdf/Document/CrossReferenceTable.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/Document/CrossReference.h"
#include "pdf/Document/CrossReferenceSection.h"
#include "pdf/Document/CrossReferenceSubsection.h"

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
