#include "pdf/Document/Document.h"

#include "common/Exception.h"
#include "pdf/Document/CrossReferenceTable.h"

namespace PDF {

Document::Document() : Object(ObjectType::Document) {}

std::shared_ptr<Document> Document::Create() {
    VYT_TRY {
        return std::shared_ptr<Document>(new Document());
    }
    VYT_CATCH
}

bool Document::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

const std::shared_ptr<CrossReferenceTable>& Document::GetCrossReferenceTable() const {
    VYT_TRY {
        if (!m_crossReferenceTable)
            VYT_THROW("null XRefTable");
        return m_crossReferenceTable;
    }
    VYT_CATCH
}

void Document::SetCrossReferenceTable(const std::shared_ptr<CrossReferenceTable>& table) {
    m_crossReferenceTable = table;
}

std::shared_ptr<Object> Document::GetObject(int32_t generation, int32_t number) const {
    VYT_TRY {
        if (!m_crossReferenceTable)
            return nullptr;
        return m_crossReferenceTable->GetObject(generation, number);
    }
    VYT_CATCH
}

} // namespace PDF
