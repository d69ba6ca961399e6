#pragma once

#include <memory>
#include <unordered_set>

namespace PDF {
class Dictionary;
class Object;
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
    // Entry by entry: font descriptors, Widths and the fonts DescendantFonts
    // lists become indirect objects, other dictionaries and arrays stay in
    // place, and whatever a reference reaches becomes an indirect object.
    std::shared_ptr<PDF::Dictionary> copyFontDictionary(const PDF::Dictionary& source);
    std::shared_ptr<PDF::Object> copyValue(const std::shared_ptr<PDF::Object>& value);
    // A reference to the object's copy, an indirect object written once per
    // source object and export (a number or name comes back in place).
    std::shared_ptr<PDF::Object> copyIndirect(const std::shared_ptr<PDF::Object>& object);

    Context* m_context;
    std::unordered_set<const PDF::Object*> m_streamsInProgress;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
