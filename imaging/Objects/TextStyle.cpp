/*
 * Resets the placement part of a text state and compares two states field by field.
 */
#include "imaging/Objects/TextStyle.h"

#include "imaging/Objects/SameBits.h"

namespace ZRN {

void TextStyle::ResetMatrix() {
    // Font, size, spacing and the other fields stay, as PDF keeps them from one text object to the
    // next.
    matrix.SetIdentity();
    continuesPrevious = false;
}

bool TextStyle::Identical(const TextStyle& other) const {
    const Matrix& m = other.matrix;
    // Fonts are compared by pointer: two separate objects for the same font make the styles
    // differ.
    return font == other.font && SameBits(matrix.a, m.a) && SameBits(matrix.b, m.b) && SameBits(matrix.c, m.c) &&
           SameBits(matrix.d, m.d) && SameBits(matrix.e, m.e) && SameBits(matrix.f, m.f) &&
           SameBits(fontSize, other.fontSize) && SameBits(charSpacing, other.charSpacing) &&
           SameBits(wordSpacing, other.wordSpacing) && SameBits(horizontalScaling, other.horizontalScaling) &&
           SameBits(leading, other.leading) && SameBits(rise, other.rise) && renderMode == other.renderMode &&
           continuesPrevious == other.continuesPrevious;
}

} // namespace ZRN
