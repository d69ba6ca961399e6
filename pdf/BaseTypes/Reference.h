#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>
#include <string>

namespace PDF {

// "num gen R": an object of a document named by number and generation,
// resolved lazily. The reference owns neither its document nor its target.
class Reference : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Reference;
    // Without a document: the target is bound with SetObject.
    static std::shared_ptr<Reference> Create(int32_t number, int32_t generation);
    // Resolved through the document on every GetObject.
    static std::shared_ptr<Reference> Create(const std::shared_ptr<Document>& document, int32_t number,
                                             int32_t generation);
    // Same document, target, number and generation.
    static std::shared_ptr<Reference> Create(const Reference& other);

    int32_t GetNumber() const { return m_number; }
    int32_t GetGeneration() const { return m_generation; }

    // With a live document, asks it again and binds its answer (also an empty
    // one); then the bound target, empty when there is none. The target
    // becomes this reference's child.
    std::shared_ptr<Object> GetObject();
    void SetObject(const std::shared_ptr<Object>& object);
    // A reference without a document, bound to this one's current target, for
    // use after the reading document is gone.
    std::shared_ptr<Reference> CloneResolved();
    // Binds an unbound reference through the document's cross-reference
    // table; false when the table has no such object.
    bool Bind(const std::shared_ptr<Document>& document);

    // Equal numbers and generations; documents and targets are not compared.
    bool operator==(const Reference& other) const;
    bool operator!=(const Reference& other) const { return !(*this == other); }
    // prefix + number + "_" + generation, e.g. Im12_0.
    std::string MakeResourceName(const std::string& prefix) const;

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    void View() const override;
    // A copy of the target, not a new reference; empty without a target.
    std::shared_ptr<Object> Copy() const override;
    // A copy of the target for the document: streams the target holds become
    // indirect objects of that document, as streams must be.
    std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const override;

protected:
    Reference(std::weak_ptr<Document> document, int32_t number, int32_t generation);

private:
    std::weak_ptr<Document> m_document;
    std::weak_ptr<Object> m_target;
    int32_t m_generation;
    int32_t m_number;
};

} // namespace PDF
