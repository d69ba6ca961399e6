#pragma once

#include <cstdint>

namespace PDF {

// The kind of a font, after the font dictionary's "Subtype". Fonts made for
// writing may carry Unknown.
enum class FontType : int32_t {
    Unknown = 0,
    Type0 = 1,
    Type1 = 2,
    MMType1 = 3,
    Type3 = 4,
    TrueType = 5,
    CIDFontType0 = 6,
    CIDFontType2 = 7,
};

} // namespace PDF
