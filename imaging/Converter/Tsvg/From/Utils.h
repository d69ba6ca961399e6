#pragma once

#include "imaging/Converter/Tsvg/From/TsvgName.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class Matrix;

namespace ConverterFromTSVG {
namespace Utils {

// Lists and transforms from an attribute's text. Numbers convert leniently
// like the C library's conversions in the "C" locale: the leading number is
// taken, the rest ignored, and a piece without a number gives 0. The process
// locale never takes part. A null text fails with "Null string".

// Cuts at every separator; empty pieces are kept, and empty text is one
// empty piece.
void Split(const char* text, char separator, std::vector<std::string>& pieces);
float ConvertToFloat(const XMLCh* text);
int ConvertToInt(const XMLCh* text);
// Empty text gives an empty list; otherwise one element per piece.
void ConvertToFloatArray(const XMLCh* text, char separator, std::vector<float>& values);
void ConvertToIntArray(const XMLCh* text, char separator, std::vector<int>& values);
// True only for the exact piece "true".
void ConvertToBoolArray(const XMLCh* text, char separator, std::vector<bool>& values);
// The numbers between the first "(" and the first ")", separated by ",";
// the name in front is not examined. "Bad transform" without both.
void ConvertTransform(const XMLCh* text, std::vector<float>& values);

// The leading number of [begin, end) after blanks, as strtod reads it in the
// "C" locale; `stop` receives where the number ended, `begin` when there is
// none (the value is then 0).
double LenientNumber(const char* begin, const char* end, const char** stop);

// The element's "transform" as a matrix; false, and the matrix untouched,
// without the attribute. "Bad transform", "Bad vector for matrix".
bool ReadTransform(const XERCES_CPP_NAMESPACE::DOMElement* element, Matrix& matrix);

// The scale ("tsvg:scale", else "tsvg:scale-horizontal" and
// "tsvg:scale-vertical"), then the rotation by "tsvg:rotate" degrees, then
// the move to ("x", "y"), each 1, 0 or 0 when absent.
Matrix ReadPlacement(const XERCES_CPP_NAMESPACE::DOMElement* element);

// Attribute reads by table name (see the XML helpers): text as UTF-8,
// true only for "true", whole numbers ("Invalid attribute [%s]"), lengths.
bool Has(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
std::string Text(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
std::u16string WideText(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
bool Bool(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
int Int(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
float Float(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
float Length(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
const XMLCh* Raw(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);

// The first element of that name below the element, at any depth, in
// document order; null when there is none.
XERCES_CPP_NAMESPACE::DOMElement* FirstBelow(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name);
// Every element of that name below the element, in document order.
void AllBelow(const XERCES_CPP_NAMESPACE::DOMElement* element, TsvgName name,
              std::vector<XERCES_CPP_NAMESPACE::DOMElement*>& found);

// Child elements in document order (text and comments are not elements).
XERCES_CPP_NAMESPACE::DOMElement* FirstChild(const XERCES_CPP_NAMESPACE::DOMElement* element);
XERCES_CPP_NAMESPACE::DOMElement* NextSibling(const XERCES_CPP_NAMESPACE::DOMElement* element);

// The element's text when it is one text or CDATA child (the usual case);
// false when there are none or several.
bool SingleContent(const XERCES_CPP_NAMESPACE::DOMElement* element, std::u16string_view& text);

// The bytes of the element's text children, in document order, each UTF-16
// unit as its low byte (Base64 text is ASCII), Base64-decoded and, when
// `compressed`, inflated. Bad text fails with "Decode exception".
void DecodeContent(const XERCES_CPP_NAMESPACE::DOMElement* element, bool compressed, std::vector<uint8_t>& bytes);

// The same from Base64 text the caller gathered; the text is consumed.
void DecodeBase64(std::vector<uint8_t>& text, bool compressed, std::vector<uint8_t>& bytes);

// Inside a catch block: logs what was caught at error level as "XML
// Exception: %s" (the XML library's own), "Exception: %s" or "Unknown
// exception", and returns.
void LogCaught();

} // namespace Utils
} // namespace ConverterFromTSVG
} // namespace ZRN
