#pragma once

#include <xercesc/parsers/DOMLSParserImpl.hpp>

#include <string>

namespace CommonUtils {
namespace XML {

// The DOM parser, with the character data of one text node gathered in one
// buffer and handed over once, when the text ends. The library hands text
// over in pieces of some kilobytes and grows the node by one append per
// piece, copying what it holds each time; a text node of megabytes (a
// Base64 picture, profile or font) made the parse quadratic. The tree built
// is the same: adjacent text makes one text node, CDATA sections, comments,
// processing instructions, elements and entity references end it.
class TextGatheringParser : public XERCES_CPP_NAMESPACE::DOMLSParserImpl {
public:
    explicit TextGatheringParser(XERCES_CPP_NAMESPACE::MemoryManager* manager);

    void docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void docComment(const XMLCh* comment) override;
    void docPI(const XMLCh* target, const XMLCh* data) override;
    void startEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entity) override;
    void endEntityReference(const XERCES_CPP_NAMESPACE::XMLEntityDecl& entity) override;
    void startElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& element, unsigned int urlId, const XMLCh* prefix,
                      const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attributes,
                      XMLSize_t attributeCount, bool isEmpty, bool isRoot) override;
    void endElement(const XERCES_CPP_NAMESPACE::XMLElementDecl& element, unsigned int urlId, bool isRoot,
                    const XMLCh* prefix) override;
    void ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) override;
    void endDocument() override;
    void resetDocument() override;

private:
    // Hands the gathered text to the tree builder as one piece.
    void flush();

    std::u16string m_text;
};

} // namespace XML
} // namespace CommonUtils
