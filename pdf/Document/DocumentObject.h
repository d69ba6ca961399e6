#pragma once

#include "pdf/BaseTypes/Object.h"

namespace PDF {

// The base of the typed objects of a document. They point back to the
// document that owns them without owning it, and must not outlive it.
class DocumentObject : public Object {
public:
    static constexpr ObjectType Type = ObjectType::DocumentObject;

    bool IsKindOf(ObjectType type) const override;

protected:
    explicit DocumentObject(Document* document);

    Document* GetDocument() const { return m_document; }

private:
    Document* m_document;
};

} // namespace PDF
