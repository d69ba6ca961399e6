/*
 * Reads values, child elements and embedded data out of the template's XML elements. Attribute
 * text is narrowed to plain characters and then goes through tolerant number readers, on which the
 * list and transform readers are built. Text that is no number reads as 0, while a null string or
 * a transform without brackets throws. Element searches walk the tree directly, and embedded
 * content is joined from its text nodes before it is decoded. The functions keep no changing state
 * between calls; attributes are addressed by TsvgName, which NameOf turns into the XML name.
 */
#include "imaging/Converter/Tsvg/From/Utils.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "common/Xml/XML.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"

#include <xercesc/dom/DOMCharacterData.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <charconv>
#include <climits>
#include <cstring>

XERCES_CPP_NAMESPACE_USE

namespace ZRN {
namespace ConverterFromTSVG {
namespace Utils {

namespace {

// The set is fixed, so the result does not depend on the locale, and negative char values are
// harmless, which isspace does not promise.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits, signs, points and separators are ASCII and stay as they are; other
// units cannot be part of a number.
std::string narrow(const XMLCh* text) {
    // Null is an error here and not an empty text, so it reaches the callers as an exception.
    if (!text)
        VYT_THROW("Null string");
    std::string result;
    result.reserve(XMLString::stringLen(text));
    // One unit gives one character, so positions are kept. A no-break space after "12" becomes
    // "?", which ends the number there and leaves 12.
    for (const XMLCh* unit = text; *unit; ++unit)
        result += *unit < 0x80 ? static_cast<char>(*unit) : '?';
    return result;
}

// atoi in the "C" locale: blanks, a sign, digits; nothing else is read.
int lenientInt(const std::string& text) {
    // The terminating null is neither blank nor digit, so the loops stop on it without a check of
    // the length.
    const char* p = text.c_str();
    while (isBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long value = 0;
    for (; isDigit(*p); ++p) {
        value = value * 10 + (*p - '0');
        // Checked after each digit, so the long long cannot overflow however long the text is.
        // Larger values are clamped: "99999999999" gives INT_MAX, and "-2147483648" takes this
        // path too and gives INT_MIN, its exact value.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return static_cast<int>(negative ? -value : value);
}

// Text after the number is ignored: "1.5mm" reads as 1.5.
float lenientFloat(const std::string& text) {
    return static_cast<float>(LenientNumber(text.data(), text.data() + text.size(), nullptr));
}

} // namespace

// Finds the extent of the number by hand within [begin, end) and leaves the conversion to
// from_chars, so the text needs no terminating null. `stop` may be null; otherwise it receives the
// position after the number.
double LenientNumber(const char* begin, const char* end, const char** stop) {
    // Set in advance, so that a caller can tell "no number", where stop equals begin, from a
    // number that is 0.
    if (stop)
        *stop = begin;
    const char* p = begin;
    while (p < end && isBlank(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    // The span starts after the sign, which is applied to the result at the end.
    const char* number = p;
    size_t digits = 0;
    for (; p < end && isDigit(*p); ++p)
        ++digits;
    // Digits on either side of the point are enough: "5." and ".5" are numbers, but "." alone has
    // none and reads as 0.
    if (p < end && *p == '.')
        for (++p; p < end && isDigit(*p); ++p)
            ++digits;
    if (digits == 0)
        return 0;
    // The exponent belongs to the number only if a digit follows. "2e3" reads as 2000, but "2em"
    // reads as 2 and stops at the "e".
    if (p < end && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            ++q;
        if (q < end && isDigit(*q)) {
            while (q < end && isDigit(*q))
                ++q;
            p = q;
        }
    }
    double value = 0;
    // from_chars reads no "+" and is locale-free; the span is a number.
    std::from_chars_result result = std::from_chars(number, p, value, std::chars_format::general);
    // A number outside the range of double, such as "1e999", reads as 0, yet `stop` still moves
    // past it.
    if (result.ec != std::errc())
        value = 0;
    if (stop)
        *stop = p;
    return negative ? -value : value;
}

// Empty pieces are kept, so n separators give n + 1 pieces: "a,,b" gives "a", "" and "b", and an
// empty text gives one empty piece. The text must not lie inside `pieces`, which is cleared before
// the text is read.
void Split(const char* text, char separator, std::vector<std::string>& pieces) {
    VYT_TRY {
        if (!text)
            VYT_THROW("Null string");
        pieces.clear();
        const char* start = text;
        for (const char* p = text;; ++p) {
            // The terminator closes the last piece just as a separator closes the others.
            if (*p == separator || *p == '\0') {
                pieces.emplace_back(start, p);
                if (*p == '\0')
                    break;
                start = p + 1;
            }
        }
    }
    VYT_CATCH
}

float ConvertToFloat(const XMLCh* text) {
    VYT_TRY {
        return lenientFloat(narrow(text));
    }
    VYT_CATCH
}

// Reading stops at the first character that is not a digit: "12.7" gives 12 and "1e3" gives 1,
// where ConvertToFloat gives 12.7 and 1000.
int ConvertToInt(const XMLCh* text) {
    VYT_TRY {
        return lenientInt(narrow(text));
    }
    VYT_CATCH
}

namespace {

// The attribute's list, each piece read by `read`; an empty text is no list.
template <typename T, typename Read>
void convertList(const XMLCh* text, char separator, std::vector<T>& values, Read read) {
    // Narrowing comes before the clearing, so a null text throws and leaves the caller's values as
    // they were.
    const std::string value = narrow(text);
    values.clear();
    // Without this return, Split would give one empty piece and the list would hold one value
    // instead of none.
    if (value.empty())
        return;
    std::vector<std::string> pieces;
    Split(value.c_str(), separator, pieces);
    // An empty piece still yields a value, so later ones keep their places: "1,,3" read as
    // integers gives 1, 0, 3.
    for (const std::string& piece : pieces)
        values.push_back(read(piece));
}

} // namespace

void ConvertToFloatArray(const XMLCh* text, char separator, std::vector<float>& values) {
    VYT_TRY {
        convertList(text, separator, values, [](const std::string& piece) { return lenientFloat(piece); });
    }
    VYT_CATCH
}

void ConvertToIntArray(const XMLCh* text, char separator, std::vector<int>& values) {
    VYT_TRY {
        convertList(text, separator, values, [](const std::string& piece) { return lenientInt(piece); });
    }
    VYT_CATCH
}

// Only the exact text "true" counts; "True", "1" or " true" give false.
void ConvertToBoolArray(const XMLCh* text, char separator, std::vector<bool>& values) {
    VYT_TRY {
        convertList(text, separator, values, [](const std::string& piece) { return piece == "true"; });
    }
    VYT_CATCH
}

// The word before the bracket is not examined. "matrix(1,0,0,1,10,20)" gives the six numbers, an
// empty text gives none, and "()" gives a single 0.
void ConvertTransform(const XMLCh* text, std::vector<float>& values) {
    VYT_TRY {
        const std::string value = narrow(text);
        values.clear();
        if (value.empty())
            return;
        const size_t open = value.find('(');
        const size_t close = value.find(')');
        if (open == std::string::npos || close == std::string::npos)
            VYT_THROW("Bad transform");
        // A ")" before the "(" leaves nothing between them. Each piece
        // between commas is read where it lies; an empty piece reads as 0.
        const char* start = value.data() + open + 1;
        const char* end = close > open ? value.data() + close : start;
        values.reserve(6);
        for (const char* p = start;; ++p) {
            // The end of the range closes the last piece, which has no comma after it.
            if (p == end || *p == ',') {
                values.push_back(static_cast<float>(LenientNumber(start, p, nullptr)));
                if (p == end)
                    break;
                start = p + 1;
            }
        }
    }
    VYT_CATCH
}

// Without the attribute, `matrix` is left untouched, so a caller can preset a default and ignore
// the result.
bool ReadTransform(const DOMElement* element, Matrix& matrix) {
    VYT_TRY {
        if (!Has(element, TsvgName::Transform))
            return false;
        std::vector<float> values;
        ConvertTransform(Raw(element, TsvgName::Transform), values);
        matrix = Matrix(values);
        return true;
    }
    VYT_CATCH
}

// Starts from the scale, then multiplies in the rotation and last the translation. Matrix products
// depend on their order, so these steps cannot be swapped.
Matrix ReadPlacement(const DOMElement* element) {
    VYT_TRY {
        float sx = 1;
        float sy = 1;
        if (Has(element, TsvgName::Scale)) {
            // A common scale takes precedence: when it is present, the separate horizontal and
            // vertical scales are not read.
            sx = sy = Float(element, TsvgName::Scale);
        } else {
            if (Has(element, TsvgName::ScaleHorizontal))
                sx = Float(element, TsvgName::ScaleHorizontal);
            if (Has(element, TsvgName::ScaleVertical))
                sy = Float(element, TsvgName::ScaleVertical);
        }
        const float degrees = Has(element, TsvgName::Rotate) ? Float(element, TsvgName::Rotate) : 0.0f;
        Matrix placement(sx, 0, 0, sy, 0, 0);
        if (degrees != 0) {
            // The attribute is in degrees and SetRotation gets radians: 90 becomes about 1.5708.
            const float radians = degrees * 3.141592f / 180.0f;
            Matrix rotation;
            rotation.SetRotation(radians);
            placement.Multiply(rotation);
        }
        placement.Multiply(Matrix(1, 0, 0, 1, Float(element, TsvgName::X), Float(element, TsvgName::Y)));
        return placement;
    }
    VYT_CATCH
}

bool Has(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::HasAttribute(element, NameOf(name));
}

std::string Text(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::GetAttribute(element, NameOf(name));
}

std::u16string WideText(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::GetWideAttribute(element, NameOf(name));
}

bool Bool(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::GetBoolAttribute(element, NameOf(name));
}

int Int(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::GetIntAttribute(element, NameOf(name));
}

float Float(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::GetFloatAttribute(element, NameOf(name));
}

float Length(const DOMElement* element, TsvgName name) {
    return CommonUtils::XML::GetLengthAttribute(element, NameOf(name));
}

// Gives an empty string for a null element, and the DOM does the same for an absent attribute, so
// Has is needed to tell absent from empty. The text belongs to the document and must not be freed.
const XMLCh* Raw(const DOMElement* element, TsvgName name) {
    static const XMLCh empty[] = {0};
    return element ? element->getAttribute(NameOf(name)) : empty;
}

namespace {

// Walks the elements below `element` in document order, calling `visit` on
// each of that name until it returns false. The walk keeps no state in the
// document: the library's tag-name lists are cached per document and slow
// down as they accumulate.
template <class Visit>
void walkBelow(const DOMElement* element, TsvgName name, Visit visit) {
    if (!element)
        return;
    const XMLCh* wanted = NameOf(name);
    // The walk starts at the first child, so the given element itself is never a match.
    const DOMElement* current = element->getFirstElementChild();
    while (current) {
        // The walk goes on from `current`, so a visitor that returns true must not take that
        // element out of the tree.
        if (XMLString::equals(current->getTagName(), wanted) && !visit(const_cast<DOMElement*>(current)))
            return;
        // Children come before siblings, also below a match, so matches nested in one another are
        // all visited.
        if (const DOMElement* child = current->getFirstElementChild()) {
            current = child;
            continue;
        }
        // At a leaf, climbs to the nearest ancestor that has a next sibling. For b holding c,
        // followed by d, the walk goes from c up to b and then on to d. Stopping at `element`
        // keeps it from leaving the subtree.
        while (current && current != element && !current->getNextElementSibling()) {
            const DOMNode* parent = current->getParentNode();
            current = parent && parent->getNodeType() == DOMNode::ELEMENT_NODE ? static_cast<const DOMElement*>(parent)
                                                                               : nullptr;
        }
        if (!current || current == element)
            return;
        current = current->getNextElementSibling();
    }
}

} // namespace

// Returning false ends the walk at the first match, at whatever depth it lies; the result is null
// when there is none.
DOMElement* FirstBelow(const DOMElement* element, TsvgName name) {
    DOMElement* found = nullptr;
    walkBelow(element, name, [&found](DOMElement* match) {
        found = match;
        return false;
    });
    return found;
}

void AllBelow(const DOMElement* element, TsvgName name, std::vector<DOMElement*>& found) {
    found.clear();
    walkBelow(element, name, [&found](DOMElement* match) {
        found.push_back(match);
        return true;
    });
}

// Together with NextSibling this steps over child elements only, passing text and comments. Both
// give null for null, so a loop needs no check of its own beforehand.
DOMElement* FirstChild(const DOMElement* element) {
    return element ? element->getFirstElementChild() : nullptr;
}

DOMElement* NextSibling(const DOMElement* element) {
    return element ? element->getNextElementSibling() : nullptr;
}

// Succeeds only if the element has exactly one text or CDATA child; other kinds of node are passed
// over. The view points into that node without copying, so it holds only while the node exists
// unchanged. On false, `text` is not written.
bool SingleContent(const DOMElement* element, std::u16string_view& text) {
    VYT_TRY {
        const DOMCharacterData* found = nullptr;
        for (DOMNode* node = element ? element->getFirstChild() : nullptr; node; node = node->getNextSibling()) {
            const DOMNode::NodeType type = node->getNodeType();
            if (type != DOMNode::TEXT_NODE && type != DOMNode::CDATA_SECTION_NODE)
                continue;
            // With a second node the content is not contiguous and no single view can cover it;
            // DecodeContent joins such pieces.
            if (found)
                return false;
            found = static_cast<const DOMCharacterData*>(node);
        }
        if (!found)
            return false;
        text = std::u16string_view(found->getData(), found->getLength());
        return true;
    }
    VYT_CATCH
}

// Goes over the child nodes twice, first to add up the lengths and then to copy. Text split over
// several nodes is joined before decoding, since a Base64 group may straddle two of them.
void DecodeContent(const DOMElement* element, bool compressed, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        bytes.clear();
        // Sized first: the text of a picture or profile runs to megabytes.
        size_t length = 0;
        for (DOMNode* node = element ? element->getFirstChild() : nullptr; node; node = node->getNextSibling()) {
            const DOMNode::NodeType type = node->getNodeType();
            if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
                length += static_cast<DOMCharacterData*>(node)->getLength();
        }
        std::vector<uint8_t> text;
        text.reserve(length);
        for (DOMNode* node = element ? element->getFirstChild() : nullptr; node; node = node->getNextSibling()) {
            const DOMNode::NodeType type = node->getNodeType();
            if (type != DOMNode::TEXT_NODE && type != DOMNode::CDATA_SECTION_NODE)
                continue;
            // The Base64 alphabet is ASCII, so the low byte of each unit carries the whole
            // character.
            for (const XMLCh* unit = static_cast<DOMCharacterData*>(node)->getData(); unit && *unit; ++unit)
                text.push_back(static_cast<uint8_t>(*unit & 0xFF));
        }
        DecodeBase64(text, compressed, bytes);
    }
    VYT_CATCH
}

// Consumes `text`: its buffer is swapped into the source, so the caller must not rely on it
// afterwards. The two vectors have to be distinct, because clearing `bytes` would otherwise
// discard the input. If decoding throws, `bytes` stays empty. The Base64 filter is added before
// the Flate one, as the compressed data lies inside the Base64 text.
void DecodeBase64(std::vector<uint8_t>& text, bool compressed, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        bytes.clear();
        std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
        source->AddFilter(PDF::Filter::Create(PDF::FilterType::Base64, true));
        if (compressed)
            source->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, true, PDF::FlateParameters::Create()));
        source->SwapData(text);
        std::shared_ptr<PDF::MemoryDataSource> destination = PDF::MemoryDataSource::Create();
        PDF::DataSourceDecoder().Decode(source, destination);
        std::vector<uint8_t> decoded;
        destination->SwapData(decoded);
        bytes.swap(decoded);
    }
    VYT_CATCH
}

// Call this only from within a catch block: it rethrows the current exception to find its type,
// and with none active the program terminates. The exception is logged and goes no further.
void LogCaught() {
    try {
        throw;
    } catch (const XMLException& error) {
        // The Xerces exceptions do not derive from std::exception and carry UTF-16 messages, so
        // they need handlers of their own.
        LOG_ERROR("XML Exception: %s", CommonUtils::String::UTF16ToUTF8(error.getMessage()).c_str());
    } catch (const DOMException& error) {
        LOG_ERROR("XML Exception: %s", CommonUtils::String::UTF16ToUTF8(error.getMessage()).c_str());
    } catch (const std::exception& error) {
        LOG_ERROR("Exception: %s", error.what());
    } catch (...) {
        LOG_ERROR("Unknown exception");
    }
}

} // namespace Utils
} // namespace ConverterFromTSVG
} // namespace ZRN
