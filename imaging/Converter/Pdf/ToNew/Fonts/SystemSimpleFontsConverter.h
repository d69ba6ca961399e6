#pragma once

#include <memory>

namespace PDF {
class Array;
class Dictionary;
class Object;
} // namespace PDF

namespace ZRN {

class EncodingTable;
class SystemSimpleFont;

namespace ConverterToPDFNew {

class Context;

// Writes a simple system font as Type1 or TrueType fonts sharing one
// descriptor and program: one font, or one per encoding instance when the
// texts use more than 256 of its characters.
class SystemSimpleFontsConverter {
public:
    explicit SystemSimpleFontsConverter(Context* context) : m_context(context) {}

    // Registers the font under its resource identifier, or each encoding
    // instance under the instance's. Throws "Invalid system simple font [%s]
    // type %i" for a type other than Type 1, TrueType or CFF, and "Can't
    // obtain encoding for system simple font [%s]" for a font without
    // instances or encoding.
    void Convert(SystemSimpleFont& font);

private:
    // Decoding a code fills the table's look-ups: the table is not const.
    std::shared_ptr<PDF::Dictionary> createFontDictionary(SystemSimpleFont& font, EncodingTable& table);
    // 256 widths in glyph units, the font measured at 1000 (and left so); 0
    // for codes the table leaves empty.
    std::shared_ptr<PDF::Array> createWidthsArray(SystemSimpleFont& font, EncodingTable& table, int first, int last);
    // The base encoding's name for a built-in table as it stands; otherwise
    // the reference of an encoding dictionary without BaseEncoding whose
    // Differences name every code the table maps.
    std::shared_ptr<PDF::Object> createEncoding(const EncodingTable& table);
    // Through FontDescriptorWriter, with the simple writer's messages.
    std::shared_ptr<PDF::Dictionary> createFontDescriptor(SystemSimpleFont& font);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
