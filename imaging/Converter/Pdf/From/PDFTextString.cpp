#include "imaging/Converter/Pdf/From/PDFTextString.h"

#include "common/String/String.h"
#include "pdf/BaseTypes/CharString.h"
#include "pdf/BaseTypes/HexString.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/TextString.h"

namespace ZRN {
namespace ConverterFromPDF {

std::optional<std::string> getPDFTextString(const std::shared_ptr<PDF::Object>& object) {
    // A hexadecimal string without the mark is read like a literal one: its
    // bytes are text all the same, and a registry name written that way
    // must not go missing.
    const std::string* bytes = nullptr;
    if (auto literal = PDF::ObjectCast<PDF::CharString>(object))
        bytes = &literal->GetBytes();
    else if (auto hex = PDF::ObjectCast<PDF::HexString>(object))
        bytes = &hex->GetBytes();
    if (!bytes)
        return std::nullopt;
    // Raw bytes above 0x7F would not be UTF-8; PDFDocEncoding says what
    // they stand for.
    return CommonUtils::String::UTF16ToUTF8(PDF::TextString::Decode(*bytes));
}

} // namespace ConverterFromPDF
} // namespace ZRN
