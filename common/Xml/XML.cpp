/*
 * Loads, builds, saves and queries XML trees on top of Xerces. A file goes from FileBytes through
 * the entity check in readChecked to parseBytes, which sets up the parser and turns its errors
 * into one logged line; ParseFile does this once, ParseFileByParts parses the same bytes twice.
 * The remaining functions work on the finished tree. Overloads that take char names convert them
 * from UTF-8. Functions that read treat a null element as one that holds nothing, while those that
 * write refuse it.
 */
#include "common/Xml/XML.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "common/System/HugePages.h"
#include "common/Xml/EntityExpansionGuard.h"
#include "common/Xml/ParseErrorRecorder.h"
#include "common/Xml/PartParser.h"
#include "common/Xml/RefusingResourceResolver.h"
#include "common/Xml/TextGatheringParser.h"

#include <boost/lexical_cast/bad_lexical_cast.hpp>

#include <unicode/unistr.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <typeinfo>


XERCES_CPP_NAMESPACE_USE

namespace CommonUtils {
namespace XML {

namespace {

// Xerces DOM objects are given back through release(), not delete, so smart pointers that own them
// need this deleter.
template <class T>
struct Releaser {
    void operator()(T* object) const {
        if (object)
            object->release();
    }
};
template <class T>
using ReleasedPtr = std::unique_ptr<T, Releaser<T>>;

// The implementation is chosen by the feature it must support, here load and save, which
// SaveDocument needs for its serializer and output. Xerces has to be initialised before this call.
DOMImplementation* lsImplementation() {
    static const XMLCh ls[] = u"LS";
    DOMImplementation* implementation = DOMImplementationRegistry::getDOMImplementation(ls);
    if (!implementation)
        VYT_THROW("No DOM implementation for LS");
    return implementation;
}

// Takes ownership: the tree is released with the returned pointer. Null stays null, so that
// callers can test the result of a parse.
DocumentPtr ownDocument(DOMDocument* document) {
    if (!document)
        return nullptr;
    return DocumentPtr(document, Releaser<DOMDocument>());
}

// Attribute values convert like a lexical cast: the whole text must be the
// number, with an optional sign and no blanks. The process locale never
// takes part. The text is read where it is; numbers are short, so their
// ASCII copy stands on the stack.
template <class T>
bool parseNumber(const char16_t* text, size_t length, T& value) {
    char small[64];
    std::string large;
    char* ascii = small;
    // No terminator is needed because from_chars takes a range, so a text of exactly 64 characters
    // still fits the stack buffer.
    if (length > sizeof(small)) {
        large.resize(length);
        ascii = &large[0];
    }
    for (size_t i = 0; i < length; ++i) {
        // Checked before the cast, which would keep just the low byte: U+0131 would turn into
        // 0x31, the digit 1.
        if (text[i] > 0x7F)
            return false;
        ascii[i] = static_cast<char>(text[i]);
    }
    const char* begin = ascii;
    const char* end = begin + length;
    // from_chars takes a minus sign but no plus, so a plus is stepped over here. A second sign is
    // refused, or "+-5" would read as -5.
    if (begin != end && *begin == '+') {
        ++begin;
        if (begin != end && (*begin == '+' || *begin == '-'))
            return false;
    }
    // Refuses an empty text and a lone "+".
    if (begin == end)
        return false;
    std::from_chars_result result = std::from_chars(begin, end, value);
    // Both tests are needed. "12px" converts without an error but stops after two characters, so
    // ptr is not at the end; a number too large for T is reported through ec.
    return result.ec == std::errc() && result.ptr == end;
}

template <class T>
bool parseNumber(const std::u16string& text, T& value) {
    return parseNumber(text.data(), text.size(), value);
}

// Throws the exception boost::lexical_cast would throw, so callers can handle a bad number in the
// same way. Nothing is logged here, unlike in convertLogged.
template <class T>
T convert(const std::u16string& text) {
    T value{};
    if (!parseNumber(text, value))
        throw boost::bad_lexical_cast(typeid(std::u16string), typeid(T));
    return value;
}

// Logs the text itself before throwing, since the exception carries just the two types.
template <class T>
T convertLogged(const char16_t* text, size_t length) {
    T value{};
    if (!parseNumber(text, length, value)) {
        LOG_ERROR("Invalid attribute [%s]", String::UTF16ToUTF8(text, static_cast<long>(length)).c_str());
        throw boost::bad_lexical_cast(typeid(std::u16string), typeid(T));
    }
    return value;
}

template <class T>
T convertLogged(const std::u16string& text) {
    return convertLogged<T>(text.data(), text.size());
}

// The attribute's value where the tree holds it; null when the element has
// no such attribute.
const XMLCh* presentValue(const DOMElement* element, const XMLCh* name) {
    if (!element || !name)
        return nullptr;
    // getAttribute gives an empty string for a missing attribute as well; going through the node
    // keeps missing and empty apart. The pointer belongs to the tree and is good only while the
    // attribute stays unchanged.
    const DOMAttr* attribute = element->getAttributeNode(name);
    return attribute ? attribute->getValue() : nullptr;
}

double unitFactor(const std::u16string& unit) {
    if (unit == u"in")
        return 72;
    if (unit == u"cm")
        return 35.43307;
    if (unit == u"mm")
        return 3.543307;
    if (unit == u"pc")
        return 15;
    if (unit == u"px")
        return 0.8;
    // A unit that matches none of the above, or is written in other letter case, leaves the number
    // as it is.
    return 1;
}

std::u16string wide(const char* text) {
    return String::UTF8ToUTF16(text);
}

DOMDocument* ownerDocument(const DOMNode* node) {
    // A document node has no owner document, so handing the document itself to AddElement as the
    // parent ends in the error below.
    DOMDocument* document = node->getOwnerDocument();
    if (!document)
        VYT_THROW("Can't get owner document");
    return document;
}

// Takes text in which each character stands for one byte. Higher bits are lost: U+0141 gives 0x41.
// Reading stops at the first zero unit.
void appendLowBytes(const XMLCh* text, std::vector<uint8_t>& out) {
    if (!text)
        return;
    for (; *text; ++text)
        out.push_back(static_cast<uint8_t>(*text & 0xFF));
}

// A file's bytes, read at once into a buffer of the file's size: no growth,
// no second copy of a large document, and no clearing of memory the read
// fills anyway.
class FileBytes {
public:
    const char* data() const { return m_data.get(); }
    size_t size() const { return m_size; }

    bool read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            return false;
        in.seekg(0, std::ios::end);
        // A failed seek is turned into -1, which takes the same branch as an empty file.
        const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
        if (size <= 0) {
            // Not seekable (a pipe) or empty: read what comes.
            in.clear();
            in.seekg(0);
            // On a pipe the seek back fails as well and sets the fail bit again; uncleared, it
            // would keep the iterators from reading anything.
            in.clear();
            const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            if (in.bad())
                return false;
            // The extra byte keeps the allocation from being zero-sized when the input is empty.
            // Empty input counts as read, with size 0.
            m_data.reset(new char[bytes.size() + 1]);
            std::copy(bytes.begin(), bytes.end(), m_data.get());
            m_size = bytes.size();
            return true;
        }
        in.seekg(0);
        m_data.reset(new char[static_cast<size_t>(size)]);
        // For a file of megabytes the first touch of each 4 KB page costs
        // more than the copy itself.
        if (static_cast<size_t>(size) >= 2 * CommonUtils::HugePages::Size)
            CommonUtils::HugePages::Advise(m_data.get(), static_cast<size_t>(size));
        // The huge page advice has to come before this read, which is the first to touch the
        // memory.
        in.read(m_data.get(), size);
        // The size is what really arrived: a file that shrank after it was measured gives fewer
        // bytes, and the unfilled tail of the buffer must not be parsed.
        m_size = static_cast<size_t>(in.gcount());
        // A short read sets the end and fail bits but not the bad bit, so it still counts as
        // success.
        return !in.bad();
    }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size = 0;
};

} // namespace

// An empty namespace is passed on as null, which stands for no namespace in DOM. The document gets
// no document type, and its root element exists from the start.
DocumentPtr CreateDocument(const std::u16string& namespaceURI, const std::u16string& rootName) {
    VYT_TRY {
        DOMDocument* document = lsImplementation()->createDocument(
            namespaceURI.empty() ? nullptr : namespaceURI.c_str(), rootName.c_str(), nullptr,
            XMLPlatformUtils::fgMemoryManager);
        return ownDocument(document);
    }
    VYT_CATCH
}

DocumentPtr CreateDocument(const std::u16string& rootName) {
    VYT_TRY {
        return CreateDocument(std::u16string(), rootName);
    }
    VYT_CATCH
}

// A null document is refused before the target is constructed, because constructing it already
// opens the file for writing. The serializer and the output point at the target without owning it,
// so they live in an inner scope and are gone before the final flush.
void SaveDocument(DOMDocument* document, const std::string& path) {
    VYT_TRY {
        if (!document)
            VYT_THROW("Null document");
        DOMImplementation* implementation = lsImplementation();
        // The narrow name goes to the file system as it is: no transcoding.
        LocalFileFormatTarget target(path.c_str());
        {
            ReleasedPtr<DOMLSSerializer> serializer(implementation->createLSSerializer());
            ReleasedPtr<DOMLSOutput> output(implementation->createLSOutput());
            output->setByteStream(&target);
            if (!serializer->write(document, output.get()))
                VYT_THROW("Can't write XML document");
        }
        target.flush();
    }
    VYT_CATCH
}

// Replaces each UTF-16 unit that XML 1.0 does not allow with U+FFFD, one for one, so the length
// and all positions stay the same. Tab, line feed and carriage return are the control characters
// below 0x20 that remain.
std::u16string LegalText(std::u16string text) {
    const size_t size = text.size();
    for (size_t i = 0; i < size; ++i) {
        const char16_t unit = text[i];
        bool legal = true;
        if (unit < 0x20)
            legal = unit == 0x09 || unit == 0x0A || unit == 0x0D;
        else if (unit == 0xFFFE || unit == 0xFFFF)
            legal = false;
        else if (unit >= 0xD800 && unit <= 0xDBFF) {
            // A high surrogate is legal only with a low one right after it. D83D DE00 is kept
            // whole; in D83D 0041 the first unit becomes FFFD and the 0041 is then examined by
            // itself.
            legal = i + 1 < size && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
            if (legal) {
                // Steps over the low half, which would look like a lone surrogate on the next
                // turn.
                ++i;
                continue;
            }
        } else if (unit >= 0xDC00 && unit <= 0xDFFF)
            legal = false;
        if (!legal)
            text[i] = 0xFFFD;
    }
    return text;
}

// Converts first and filters afterwards, so the rule is applied to UTF-16 units here too.
std::u16string LegalText(const std::string& utf8) {
    VYT_TRY {
        return LegalText(String::UTF8ToUTF16(utf8));
    }
    VYT_CATCH
}

namespace {

// The file's bytes, or false with the reason logged.
bool readChecked(const std::string& path, FileBytes& bytes, std::u16string& systemId) {
    // The bytes are read here so that the UTF-8 path reaches the file
    // system untouched.
    if (!bytes.read(path)) {
        LOG_ERROR("Can't read XML file [%s]", path.c_str());
        return false;
    }
    // Entities must not expand past their limit while the tree is built: a
    // read that builds nothing finds out first.
    systemId = String::UTF8ToUTF16(path);
    if (!EntityExpansionGuard::Check(bytes.data(), bytes.size(), systemId)) {
        LOG_ERROR("Can't parse XML file [%s]: %s", path.c_str(), EntityExpansionGuard::Failure);
        return false;
    }
    return true;
}

// The tree the parser builds from the bytes, or null with the reason logged.
DocumentPtr parseBytes(DOMLSParser& parser, const FileBytes& bytes, const std::u16string& systemId,
                       const std::string& path) {
    // The parser's configuration holds plain pointers to these three objects, and the parser
    // outlives them. It must not parse again after this function returns unless it is configured
    // anew.
    RefusingResourceResolver resolver;
    ParseErrorRecorder errors;
    SecurityManager security;
    // References to the predefined entities and character references do
    // not count.
    security.setEntityExpansionLimit(EntityExpansionGuard::ReferencesLimit);

    DOMConfiguration* config = parser.getDomConfig();
    // With namespaces off, names are taken as written, prefix included; PartParser compares the
    // full name in the same way.
    config->setParameter(XMLUni::fgDOMNamespaces, false);
    config->setParameter(XMLUni::fgXercesSchema, false);
    config->setParameter(XMLUni::fgXercesSchemaFullChecking, false);
    config->setParameter(XMLUni::fgXercesLoadExternalDTD, false);
    config->setParameter(XMLUni::fgXercesDisableDefaultEntityResolution, true);
    config->setParameter(XMLUni::fgDOMResourceResolver, static_cast<DOMLSResourceResolver*>(&resolver));
    config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&errors));
    config->setParameter(XMLUni::fgXercesSecurityManager, &security);
    // Without this the parser would keep ownership of the tree and free it in its destructor,
    // while the returned DocumentPtr releases it too.
    config->setParameter(XMLUni::fgXercesUserAdoptsDOMDocument, true);

    // The last argument leaves the buffer with the caller, so the bytes must stay alive until the
    // parse is over.
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemId.c_str(), false);
    // The parser reads the bytes where they are: no copy of the file.
    source.setCopyBufToStream(false);
    // False here because the source stands on the stack and must not be deleted by the wrapper.
    Wrapper4InputSource input(&source, false);

    DocumentPtr document;
    std::string failure;
    // Only these two exception types become a logged failure; others pass on to the caller.
    try {
        document = ownDocument(parser.parse(&input));
    } catch (const XMLException& e) {
        failure = String::UTF16ToUTF8(e.getMessage());
    } catch (const DOMException& e) {
        failure = String::UTF16ToUTF8(e.getMessage());
    }
    // The recorder's text is preferred because it can name the line and column.
    if (errors.failed())
        failure = errors.message();
    // A parse stopped by an error may still return the part of the tree built so far. It is not
    // handed out, and is released when the pointer goes out of scope.
    if (document && failure.empty())
        return document;
    LOG_ERROR("Can't parse XML file [%s]: %s", path.c_str(), failure.c_str());
    return nullptr;
}

} // namespace

// Gives null, with the reason logged, when the file can't be read, expands too far or does not
// parse. The bytes are declared before the parser and so outlive it.
DocumentPtr ParseFile(const std::string& path) {
    VYT_TRY {
        FileBytes bytes;
        std::u16string systemId;
        if (!readChecked(path, bytes, systemId))
            return nullptr;
        TextGatheringParser parser(XMLPlatformUtils::fgMemoryManager);
        return parseBytes(parser, bytes, systemId, path);
    }
    VYT_CATCH
}

// Reads and checks the file once, then parses it twice. withRest runs once, before any part, and
// its tree is freed with the inner scope before the second pass starts. A document that fails the
// first pass reaches neither callback. The elements handed over are good only during the call.
// What withPart throws is held by the parser and thrown again after the scan, ahead of the normal
// result.
bool ParseFileByParts(const std::string& path, const DocumentParts& parts,
                      const std::function<void(const DOMElement* root)>& withRest,
                      const std::function<void(const DOMElement* part)>& withPart) {
    VYT_TRY {
        FileBytes bytes;
        std::u16string systemId;
        if (!readChecked(path, bytes, systemId))
            return false;
        {
            PartParser parser(XMLPlatformUtils::fgMemoryManager, PartParser::Pass::WithoutParts, parts.element,
                              parts.attribute);
            DocumentPtr rest = parseBytes(parser, bytes, systemId, path);
            if (!rest)
                return false;
            withRest(rest->getDocumentElement());
        }
        PartParser parser(XMLPlatformUtils::fgMemoryManager, PartParser::Pass::OnlyParts, parts.element,
                          parts.attribute, withPart);
        DocumentPtr root = parseBytes(parser, bytes, systemId, path);
        if (parser.failure())
            std::rethrow_exception(parser.failure());
        return root != nullptr;
    }
    VYT_CATCH
}

// The new element belongs to the parent's document, so the returned pointer must not be released
// by the caller while it is in the tree. It goes after the parent's existing children.
DOMElement* AddElement(DOMNode* parent, const char* name) {
    VYT_TRY {
        if (!parent)
            VYT_THROW("Null element");
        if (!name || !*name)
            VYT_THROW("Null or empty node name");
        DOMDocument* document = ownerDocument(parent);
        DOMElement* element = document->createElement(wide(name).c_str());
        parent->appendChild(element);
        return element;
    }
    VYT_CATCH
}

// The element is added first and filled second, so a null text is refused by SetContent when the
// empty element already stands in the tree.
DOMElement* AddElement(DOMNode* parent, const char* name, const char* text, bool asComment) {
    VYT_TRY {
        DOMElement* element = AddElement(parent, name);
        SetContent(element, text, asComment);
        return element;
    }
    VYT_CATCH
}

DOMElement* AddElement(DOMNode* parent, const char* name, const XMLCh* text, bool asComment) {
    VYT_TRY {
        DOMElement* element = AddElement(parent, name);
        SetContent(element, text, asComment);
        return element;
    }
    VYT_CATCH
}

// A null value is stored as an empty one, so the attribute exists afterwards either way. A value
// set earlier under the same name is replaced.
void SetAttribute(DOMElement* element, const char* name, const char* value) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null element");
        if (!name || !*name)
            VYT_THROW("Null or empty attribute name");
        element->setAttribute(wide(name).c_str(), wide(value ? value : "").c_str());
    }
    VYT_CATCH
}

// Writes plain decimal digits with a minus sign where needed, a form that GetIntAttribute reads
// back.
void SetAttribute(DOMElement* element, const char* name, int value) {
    VYT_TRY {
        SetAttribute(element, name, std::to_string(value).c_str());
    }
    VYT_CATCH
}

// Appends and does not replace: a second call leaves both nodes under the element. With asComment
// the text becomes a comment node, which GetContentNodes prefers when it reads the content back.
DOMNode* SetContent(DOMElement* element, const XMLCh* text, bool asComment) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null element");
        if (!text)
            VYT_THROW("Null content");
        DOMDocument* document = ownerDocument(element);
        DOMNode* node = asComment ? static_cast<DOMNode*>(document->createComment(text))
                                  : static_cast<DOMNode*>(document->createTextNode(text));
        element->appendChild(node);
        return node;
    }
    VYT_CATCH
}

// Null is tested here as well, because the text is converted before the other overload could see
// it.
DOMNode* SetContent(DOMElement* element, const char* text, bool asComment) {
    VYT_TRY {
        if (!element)
            VYT_THROW("Null element");
        if (!text)
            VYT_THROW("Null content");
        return SetContent(element, wide(text).c_str(), asComment);
    }
    VYT_CATCH
}

bool HasAttribute(const DOMElement* element, const char* name) {
    VYT_TRY {
        if (!element || !name)
            return false;
        return HasAttribute(element, wide(name).c_str());
    }
    VYT_CATCH
}

// An attribute with an empty value counts as present, which the string getters can't show.
bool HasAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        if (!element || !name)
            return false;
        return element->hasAttribute(name);
    }
    VYT_CATCH
}

// Finds elements at any depth below the given one, as GetElement does.
bool HasElement(const DOMElement* element, const char* name) {
    VYT_TRY {
        return GetElement(element, name) != nullptr;
    }
    VYT_CATCH
}

DOMElement* GetElement(const DOMElement* element, const char* name) {
    VYT_TRY {
        if (!element || !name)
            return nullptr;
        return GetElement(element, wide(name).c_str());
    }
    VYT_CATCH
}

// Searches all descendants in document order, not just the children. If a child holds a nested
// match and a later child matches as well, the nested one is returned.
DOMElement* GetElement(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        if (!element || !name)
            return nullptr;
        DOMNodeList* found = element->getElementsByTagName(name);
        if (!found || found->getLength() == 0)
            return nullptr;
        return static_cast<DOMElement*>(found->item(0));
    }
    VYT_CATCH
}

std::string GetAttribute(const DOMElement* element, const char* name) {
    VYT_TRY {
        return String::UTF16ToUTF8(GetWideAttribute(element, name));
    }
    VYT_CATCH
}

// A missing attribute and an empty one both give an empty string.
std::string GetAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        const XMLCh* value = element && name ? element->getAttribute(name) : nullptr;
        return value && *value ? String::UTF16ToUTF8(value) : std::string();
    }
    VYT_CATCH
}

std::u16string GetWideAttribute(const DOMElement* element, const char* name) {
    VYT_TRY {
        if (!element || !name)
            return std::u16string();
        return GetWideAttribute(element, wide(name).c_str());
    }
    VYT_CATCH
}

// Returns a copy, which stays good when the tree is changed or released.
std::u16string GetWideAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        if (!element || !name)
            return std::u16string();
        const XMLCh* value = element->getAttribute(name);
        return value ? std::u16string(value) : std::u16string();
    }
    VYT_CATCH
}

icu::UnicodeString GetUnicodeAttribute(const DOMElement* element, const char* name) {
    VYT_TRY {
        return String::ToUnicodeString(GetWideAttribute(element, name));
    }
    VYT_CATCH
}

icu::UnicodeString GetUnicodeAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        return String::ToUnicodeString(GetWideAttribute(element, name));
    }
    VYT_CATCH
}

// Only the exact text "true" counts; "1", "TRUE" and a missing attribute all give false.
bool GetBoolAttribute(const DOMElement* element, const char* name) {
    VYT_TRY {
        return GetWideAttribute(element, name) == u"true";
    }
    VYT_CATCH
}

// Compares the value inside the tree, without the copy the other overload makes.
bool GetBoolAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        const XMLCh* value = element && name ? element->getAttribute(name) : nullptr;
        return value && XMLString::equals(value, u"true");
    }
    VYT_CATCH
}

// A missing attribute gives 0, but one that is present and empty is a bad number: it is logged and
// bad_lexical_cast is raised.
int GetIntAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        const XMLCh* value = presentValue(element, name);
        if (!value)
            return 0;
        return convertLogged<int>(value, XMLString::stringLen(value));
    }
    VYT_CATCH
}

// Differs from the other overload in two ways: an empty value gives 0, and a bad number is raised
// without a log entry.
int GetIntAttribute(const DOMElement* element, const char* name) {
    VYT_TRY {
        if (!HasAttribute(element, name))
            return 0;
        std::u16string value = GetWideAttribute(element, name);
        if (value.empty())
            return 0;
        return convert<int>(value);
    }
    VYT_CATCH
}

// Follows the rules of the integer overload above: 0 when missing, an error when empty or not
// wholly a number.
float GetFloatAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        const XMLCh* value = presentValue(element, name);
        if (!value)
            return 0;
        return convertLogged<float>(value, XMLString::stringLen(value));
    }
    VYT_CATCH
}

// Splits the value at the first character that is neither a digit nor a point. "10px" splits into
// "10" and "px" and gives 10 * 0.8 = 8; "12.5" has no unit and is returned as it is. A sign is not
// part of the number set, so a signed length leaves an empty number and is refused.
float GetLengthAttribute(const DOMElement* element, const XMLCh* name) {
    VYT_TRY {
        std::u16string value = GetWideAttribute(element, name);
        if (value.empty())
            return 0;
        size_t unitStart = value.find_first_not_of(u"0123456789.");
        if (unitStart == std::u16string::npos)
            return convertLogged<float>(value);
        float number = convertLogged<float>(value.substr(0, unitStart));
        return static_cast<float>(number * unitFactor(value.substr(unitStart)));
    }
    VYT_CATCH
}

// Comments win: if the element's comment children hold any bytes, its text is ignored, so line
// breaks around a comment do not mix with the data. Several nodes are joined in document order.
// The vector is emptied first, so a null element leaves no old content.
void GetContentNodes(const DOMElement* element, std::vector<uint8_t>& out) {
    VYT_TRY {
        out.clear();
        if (!element)
            return;
        for (DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling())
            if (node->getNodeType() == DOMNode::COMMENT_NODE)
                appendLowBytes(static_cast<DOMCharacterData*>(node)->getData(), out);
        if (!out.empty())
            return;
        for (DOMNode* node = element->getFirstChild(); node; node = node->getNextSibling()) {
            DOMNode::NodeType type = node->getNodeType();
            // Just direct children are looked at; text inside child elements or entity reference
            // nodes is not collected.
            if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE)
                appendLowBytes(static_cast<DOMCharacterData*>(node)->getData(), out);
        }
    }
    VYT_CATCH
}

} // namespace XML
} // namespace CommonUtils
