/*
 * Declares an object holding one true or false value, which generic code can query by type, print
 * and duplicate through the base interface.
 */
#pragma once

#include "pdf/BaseTypes/Object.h"

namespace PDF {

class Boolean : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Boolean;
    static std::shared_ptr<Boolean> Create(bool value);

    bool GetValue() const { return m_value != 0; }

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    explicit Boolean(bool value);

private:
    uint8_t m_value;
};

} // namespace PDF
