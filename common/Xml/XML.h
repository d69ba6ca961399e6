#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMNode;
XERCES_CPP_NAMESPACE_END

// Helpers over the Xerces DOM. Narrow names and values are UTF-8; XMLCh text
// is UTF-16. The XML library must have been initialised by the caller.
namespace CommonUtils {
namespace XML {

using DocumentPtr = std::shared_ptr<XERCES_CPP_NAMESPACE::DOMDocument>;

// A new document with one root element and no document type.
DocumentPtr CreateDocument(const std::u16string& namespaceURI, const std::u16string& rootName);
DocumentPtr CreateDocument(const std::u16string& rootName);

// Writes the document to the file (UTF-8 path) with the serializer's defaults.
void SaveDocument(XERCES_CPP_NAMESPACE::DOMDocument* document, const std::string& path);

// The text with every unit XML 1.0 cannot carry (C0 controls but tab, LF and
// CR; U+FFFE, U+FFFF; lone surrogates) replaced by U+FFFD.
std::u16string LegalText(std::u16string text);
// UTF-8 text, invalid sequences also becoming U+FFFD.
std::u16string LegalText(const std::string& utf8);

// Reads an XML file (UTF-8 path) without namespace or schema processing.
// External DTDs and external entities are never read; entities declared in
// the document expand within a limit (EntityExpansionGuard): past it the
// file fails with "Entity expansion exceeds limit" before any tree is built.
// Returns null when the file cannot be read or parsed; the reason goes to
// the log.
DocumentPtr ParseFile(const std::string& path);

// The parts of a document read one at a time: the root's child elements of
// this name that carry this attribute (pages).
struct DocumentParts {
    std::u16string element;
    std::u16string attribute;
};

// Reads a document of many parts as ParseFile does, without ever holding two
// parts in memory: first the document without its parts, whose root goes to
// `withRest`; then, in document order, each part in a tree of its own under
// a root with the same attributes, to `withPart`, and dropped before the
// next. Whatever the handlers throw is passed on; `withPart` sees no part
// after the one that threw. False, with the reason in the log, when the file
// cannot be read or parsed.
bool ParseFileByParts(const std::string& path, const DocumentParts& parts,
                      const std::function<void(const XERCES_CPP_NAMESPACE::DOMElement* root)>& withRest,
                      const std::function<void(const XERCES_CPP_NAMESPACE::DOMElement* part)>& withPart);

// Setters. They raise "Null element", "Null or empty node name",
// "Null or empty attribute name", "Null content", "Can't get owner document".
XERCES_CPP_NAMESPACE::DOMElement* AddElement(XERCES_CPP_NAMESPACE::DOMNode* parent, const char* name);
XERCES_CPP_NAMESPACE::DOMElement* AddElement(XERCES_CPP_NAMESPACE::DOMNode* parent, const char* name,
                                             const char* text, bool asComment = false);
XERCES_CPP_NAMESPACE::DOMElement* AddElement(XERCES_CPP_NAMESPACE::DOMNode* parent, const char* name,
                                             const XMLCh* text, bool asComment = false);
// A null value is written as the empty text.
void SetAttribute(XERCES_CPP_NAMESPACE::DOMElement* element, const char* name, const char* value);
void SetAttribute(XERCES_CPP_NAMESPACE::DOMElement* element, const char* name, int value);
// Appends a comment node or a text node; returns it.
XERCES_CPP_NAMESPACE::DOMNode* SetContent(XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* text,
                                          bool asComment = false);
XERCES_CPP_NAMESPACE::DOMNode* SetContent(XERCES_CPP_NAMESPACE::DOMElement* element, const char* text,
                                          bool asComment = false);

// Getters. Null arguments and absent attributes give 0, false, empty or null;
// only a present value that is no number fails.
bool HasAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
bool HasAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);
// Any depth below the element.
bool HasElement(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
// The first element of that tag name at any depth below, in document order.
XERCES_CPP_NAMESPACE::DOMElement* GetElement(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
XERCES_CPP_NAMESPACE::DOMElement* GetElement(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);

std::string GetAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
std::string GetAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);
std::u16string GetWideAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
std::u16string GetWideAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);
icu::UnicodeString GetUnicodeAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
icu::UnicodeString GetUnicodeAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);
// True only for the exact value "true".
bool GetBoolAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
bool GetBoolAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);

// The whole value must be a number. This form logs "Invalid attribute [%s]"
// before passing the conversion failure on; an empty value fails.
int GetIntAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);
// This form gives 0 for an empty value and fails without a log line.
int GetIntAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const char* name);
float GetFloatAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);
// A number of digits and points with an optional unit: "in" 72, "cm" 35.43307,
// "mm" 3.543307, "pc" 15, "px" 0.8, anything else 1. There is no sign.
float GetLengthAttribute(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* name);

// The element's comment text or, when that gives nothing, its text and CDATA
// content; every UTF-16 unit is kept as its low byte.
void GetContentNodes(const XERCES_CPP_NAMESPACE::DOMElement* element, std::vector<uint8_t>& out);

} // namespace XML
} // namespace CommonUtils
