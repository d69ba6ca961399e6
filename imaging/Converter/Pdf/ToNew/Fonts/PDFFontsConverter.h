#pragma once

#include <memory>

namespace PDF {
class Dictionary;
} // namespace PDF

namespace ZRN {

class PDFFont;

namespace ConverterToPDFNew {

class Context;

// Writes a font taken from an input PDF by copying the dictionary it was
// made from, with everything it refers to, into the output document, so the
// codes imported texts keep decode as they did in the input.
class PDFFontsConverter {
public:
    explicit PDFFontsConverter(Context* context) : m_context(context) {}

    // Registers the copy under the font's resource identifier. Throws "Can't
    // obtain font dictionary" for a font without one.
    void Convert(PDFFont& font);

private:
    std::shared_ptr<PDF::Dictionary> copyFontDictionary(const PDF::Dictionary& source);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
