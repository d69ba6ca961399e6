#pragma once

#include "pdf/BaseTypes/Object.h"

namespace PDF {

class Real : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Real;
    static std::shared_ptr<Real> Create(float value);

    float GetValue() const { return m_value; }

    bool IsKindOf(ObjectType type) const override;
    // Six significant digits in plain decimals, never an exponent. A tiny
    // non-zero value is written 0.0001 so that it never turns into a zero,
    // which has special meanings in many places; large values are written as
    // the nearest integer (with ".0" beyond the 32-bit integer range, so that
    // every reader takes a real). A non-finite value cannot be written.
    std::string ToString() const override;
    // The text ToString gives for a value, written at `out`, which has room
    // for MaxTextSize bytes; returns the end of the text. Writers of many
    // numbers use it without making an object of each.
    static constexpr size_t MaxTextSize = 48;
    static char* Print(float value, char* out);
    std::shared_ptr<Object> Copy() const override;

protected:
    explicit Real(float value);

private:
    float m_value;
};

} // namespace PDF
