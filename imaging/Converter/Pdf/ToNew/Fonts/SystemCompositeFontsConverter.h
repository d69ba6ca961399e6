#pragma once

#include <memory>

namespace PDF {
class Array;
class Dictionary;
class Stream;
} // namespace PDF

namespace ZRN {

class SystemCompositeFont;

namespace ConverterToPDFNew {

class Context;

// Writes a composite system font as a Type0 font, Identity-H over one
// CIDFont (CIDFontType0 over a CFF program, CIDFontType2 over a TrueType
// one), with widths and a ToUnicode map of the glyphs the texts use. Codes
// are glyph indices, or for a CID-keyed CFF program the glyphs' CIDs.
class SystemCompositeFontsConverter {
public:
    explicit SystemCompositeFontsConverter(Context* context) : m_context(context) {}

    // Registers the Type0 font under the font's resource identifier. Throws
    // "Invalid system composite font [%s] PDF type %i" for a subtype other
    // than CIDType1 or CIDTrueType.
    void Convert(SystemCompositeFont& font);

private:
    std::shared_ptr<PDF::Dictionary> createType0FontDictionary(SystemCompositeFont& font);
    std::shared_ptr<PDF::Dictionary> createCIDType0FontDictionary(SystemCompositeFont& font);
    std::shared_ptr<PDF::Dictionary> createCIDType2FontDictionary(SystemCompositeFont& font);
    // What the two CIDFont kinds share.
    std::shared_ptr<PDF::Dictionary> createCIDFontDictionary(SystemCompositeFont& font, const char* subtype);
    std::shared_ptr<PDF::Array> createWidthsArray(SystemCompositeFont& font);
    std::shared_ptr<PDF::Stream> createToUnicodeStream(SystemCompositeFont& font);
    std::shared_ptr<PDF::Dictionary> createFontDescriptor(SystemCompositeFont& font);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
