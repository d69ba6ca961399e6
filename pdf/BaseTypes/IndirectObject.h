#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>

namespace PDF {

// The numbered holder of a value that a cross-reference entry points to, and
// that the writer emits between "obj" and "endobj". It owns its value.
class IndirectObject : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::IndirectObject;
    static std::shared_ptr<IndirectObject> Create(int32_t number, int32_t generation);

    int32_t GetNumber() const { return m_number; }
    int32_t GetGeneration() const { return m_generation; }
    // The value becomes this holder's child.
    void SetObject(const std::shared_ptr<Object>& object);
    const std::shared_ptr<Object>& GetObject() const { return m_object; }
    // Hands the value out and leaves the holder empty.
    std::shared_ptr<Object> TakeObject();

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    void View() const override;
    // A copy of the held value, not a new indirect object.
    std::shared_ptr<Object> Copy() const override;
    std::shared_ptr<Object> Copy(const std::shared_ptr<Document>& document) const override;

protected:
    IndirectObject(int32_t number, int32_t generation);

private:
    int32_t m_number;
    int32_t m_generation;
    std::shared_ptr<Object> m_object;
};

} // namespace PDF
