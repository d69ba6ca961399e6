#pragma once

#include "pdf/BaseTypes/Object.h"

namespace PDF {

// The base of the typed objects of a document. They point back to the
// document that owns them without owning it, and must not outlive it.
class DocumentObject : public Object {
public:
    static constexpr ObjectType Type = ObjectType::DocumentObject;
    ~DocumentObject() override;

    // What the object stands for: references are followed to their targets
    // and indirect objects give the value they hold, as often as needed.
    // Empty for an empty object, a reference without a target, or a chain
    // that leads back to itself.
    static std::shared_ptr<Object> Resolve(const std::shared_ptr<Object>& object);

    bool IsKindOf(ObjectType type) const override;

protected:
    explicit DocumentObject(Document* document);

    Document* GetDocument() const { return m_document; }

private:
    Document* m_document;
};

} // namespace PDF
