#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>

namespace PDF {

class CrossReferenceTable;
class Dictionary;

// A whole PDF file in memory.
class Document : public Object {
public:
    static constexpr ObjectType Type = ObjectType::Document;
    static std::shared_ptr<Document> Create();

    // Throws "null XRefTable" when the document has none.
    const std::shared_ptr<CrossReferenceTable>& GetCrossReferenceTable() const;
    void SetCrossReferenceTable(const std::shared_ptr<CrossReferenceTable>& table);
    // The object held by the in-use entry with that generation and number
    // (generation first); empty when there is none.
    std::shared_ptr<Object> GetObject(int32_t generation, int32_t number) const;

    const std::shared_ptr<Dictionary>& GetTrailer() const { return m_trailer; }
    void SetTrailer(const std::shared_ptr<Dictionary>& trailer) { m_trailer = trailer; }

    bool IsKindOf(ObjectType type) const override;

protected:
    Document();

private:
    std::shared_ptr<CrossReferenceTable> m_crossReferenceTable;
    std::shared_ptr<Dictionary> m_trailer;
};

} // namespace PDF
