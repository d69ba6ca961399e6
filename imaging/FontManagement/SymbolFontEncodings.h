#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace ZRN {

// The encodings of the two standard symbol fonts, Symbol and ZapfDingbats,
// as glyph names by code, and the characters of the ZapfDingbats glyph names
// (a1 to a206), which the glyph list leaves out. Constant for the life of the
// process.
class SymbolFontEncodings {
public:
    // The encoding of the font named "Symbol" or "ZapfDingbats" (after a
    // subset prefix); null for any other name.
    static const std::map<uint8_t, std::string>* Find(const std::string& fontName);
    // Whether the font is named "ZapfDingbats" (after a subset prefix).
    static bool IsDingbats(const std::string& fontName);
    // The character a ZapfDingbats glyph name stands for; 0 for any other name.
    static char16_t DingbatUnicode(const std::string& glyphName);
};

} // namespace ZRN
