#pragma once

#include "imaging/Objects/Text/TextUnit.h"

#include <memory>

namespace ZRN {

// A unit that stands for a layout instruction rather than for characters. It
// has no size: measuring, wrapping and arranging leave it alone.
class TextServiceSpan : public TextUnit {
public:
    enum Kind : int {
        // Tag X: value moves the baseline of what follows.
        KindShift = 1,
        // Tag L: value, a part of the font size, moves the baseline likewise.
        KindSizeShift = 2,
        // Tags J and LC: stretchable room; value is the room a justified line
        // gave it, fillChar what output repeats to fill it.
        KindFill = 3
    };

    static std::shared_ptr<TextServiceSpan> Create(int kind = 0, float value = 0);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    int GetKind() const { return m_kind; }
    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }
    char16_t GetFillChar() const { return m_fillChar; }
    void SetFillChar(char16_t fillChar) { m_fillChar = fillChar; }

    TextServiceSpan(int kind, float value) : m_value(value), m_kind(kind) {}

private:
    float m_value;
    int m_kind;
    char16_t m_fillChar = u' ';
};

} // namespace ZRN
