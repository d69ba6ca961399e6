/*
 * Wraps a signed 32-bit number as a PDF object whose value can still be changed after creation.
 */
#pragma once

#include "pdf/BaseTypes/Object.h"

#include <cstdint>

namespace PDF {

class Integer : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Integer;
    static std::shared_ptr<Integer> Create(int32_t value);

    int32_t GetValue() const { return m_value; }
    // Fills in a stream length once the data is written.
    void SetValue(int32_t value) { m_value = value; }

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    // Protected, so that outside code obtains instances from Create, already held by a shared_ptr.
    explicit Integer(int32_t value);

private:
    int32_t m_value;
};

} // namespace PDF
