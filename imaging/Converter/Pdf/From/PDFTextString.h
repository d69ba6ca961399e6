#pragma once

#include <memory>
#include <optional>
#include <string>

namespace PDF {
class Object;
} // namespace PDF

namespace ZRN {
namespace ConverterFromPDF {

// A PDF text string as UTF-8: UTF-16BE behind the FE FF mark, otherwise
// PDFDocEncoding (which ASCII text passes unchanged), in either string
// syntax. None for anything that is no string; an empty object too.
std::optional<std::string> getPDFTextString(const std::shared_ptr<PDF::Object>& object);

} // namespace ConverterFromPDF
} // namespace ZRN
