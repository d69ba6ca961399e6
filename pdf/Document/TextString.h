#pragma once

#include <memory>
#include <string>

#include <unicode/unistr.h>

namespace PDF {

class Object;

// PDF text strings, as the document information holds them: PDFDocEncoding,
// or UTF-16BE behind the byte-order mark FE FF, in either string syntax.
class TextString {
public:
    // A literal string of PDFDocEncoding bytes when every character has a
    // code there and the text does not begin with U+00FE U+00FF (it would
    // read back as a mark); otherwise a hexadecimal string of FE FF and the
    // UTF-16BE code units.
    static std::shared_ptr<Object> Create(const icu::UnicodeString& text);
    // The text of a literal or hexadecimal string; the empty text for any
    // other value.
    static icu::UnicodeString Read(const std::shared_ptr<Object>& value);
    // Bytes behind FE FF are UTF-16BE; others PDFDocEncoding, read up to the
    // first zero byte.
    static icu::UnicodeString Decode(const std::string& bytes);
    // False when a character has no PDFDocEncoding code.
    static bool EncodePDFDoc(const icu::UnicodeString& text, std::string& bytes);
};

} // namespace PDF
