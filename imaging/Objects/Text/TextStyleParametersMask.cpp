/*
 * Clears the flags of a character style mask, either the whole set or the part that ends with a
 * line break.
 */
#include "imaging/Objects/Text/TextStyleParametersMask.h"

namespace ZRN {

void TextStyleParametersMask::Clear() {
    m_flags.fill(false);
}

void TextStyleParametersMask::ClearOnBreak() {
    static constexpr Flag cleared[] = {FillColor,       LetterSpacing, Kerning,         AscentShift,
                                       ReservedShift,   HorizontalScale, VerticalScale, Hidden,
                                       Tab,             MarkId,        AlignLeftToMark, AlignRightToMark,
                                       WordSpacing};
    // Flags not listed keep their value: Bold stays set, Hidden is cleared.
    for (Flag flag : cleared)
        m_flags[flag] = false;
}

} // namespace ZRN
