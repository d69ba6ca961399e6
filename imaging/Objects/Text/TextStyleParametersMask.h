#pragma once

#include <array>
#include <cstddef>

namespace ZRN {

// Which field groups of a character style a text tag has set, by the flag
// numbers below; ApplyMasked copies exactly those groups.
class TextStyleParametersMask {
public:
    enum Flag : size_t {
        FillColor = 0,
        Family = 1,
        FontSize = 2,
        LineSpace = 3,
        LetterSpacing = 4,
        Kerning = 5,
        AscentShift = 6,
        ReservedShift = 7,
        HorizontalScale = 8,
        VerticalScale = 9,
        SmallCapsFactor = 10,
        Hidden = 11,
        Bold = 12,
        Italic = 13,
        Underline = 14,
        AllCaps = 15,
        SmallCaps = 16,
        Tab = 17,
        MarkId = 18,
        AlignLeftToMark = 19,
        AlignRightToMark = 20,
        WordSpacing = 21,
        FlagCount = 22
    };

    bool Get(size_t flag) const { return flag < FlagCount && m_flags[flag]; }
    void Set(size_t flag, bool value = true) {
        if (flag < FlagCount)
            m_flags[flag] = value;
    }
    bool operator[](size_t flag) const { return Get(flag); }

    void Clear();
    // Family, size, line space, small-capitals factor, bold, italic,
    // underline, capitals and small capitals carry over a line break; colour,
    // spacing, scales, hidden, tab, marks and word spacing do not.
    void ClearOnBreak();

private:
    std::array<bool, FlagCount> m_flags{};
};

} // namespace ZRN
