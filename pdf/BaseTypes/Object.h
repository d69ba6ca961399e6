#pragma once

#include "pdf/BaseTypes/ObjectType.h"

#include <memory>
#include <string>

namespace PDF {

class Document;

// The base of every PDF value and of every object of the PDF layers. Objects
// are made by their class's static Create, held by shared pointers and never
// copied by value. A container is its children's parent through a weak link,
// so cycles in a file never become ownership cycles.
class Object : public std::enable_shared_from_this<Object> {
public:
    static constexpr ObjectType Type = ObjectType::Object;

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    virtual bool IsKindOf(ObjectType type) const;
    virtual std::shared_ptr<Object> GetParent() const;
    // The object's text form; for values, the bytes the writer emits.
    virtual std::string ToString() const;
    // Logs a description of the object, for diagnostics.
    virtual void View() const;
    virtual std::shared_ptr<Object> Copy() const;
    // A copy meant for the given document (streams become its indirect objects).
    virtual std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const;
    // Binds the references inside the object that are still unbound; false
    // when one cannot be bound.
    virtual bool ResolveReferences(const std::shared_ptr<Document>& document);

    void SetParent(const std::shared_ptr<Object>& parent);
    // The code given at construction; it serves logging only.
    ObjectType GetStoredType() const { return m_type; }

protected:
    explicit Object(ObjectType type);

private:
    // The code comes last so that the four bytes of a number's value fit
    // in the padding after it: millions of content operands are numbers.
    std::weak_ptr<Object> m_parent;
    ObjectType m_type;
};

} // namespace PDF
