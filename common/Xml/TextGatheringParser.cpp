/*
 * Collects plain text in m_text and passes it to the DOM builder just before the next event that
 * is not plain text. Each override therefore flushes first and forwards second; the other order
 * would put the text behind the node it precedes.
 */
#include "common/Xml/TextGatheringParser.h"

XERCES_CPP_NAMESPACE_USE

namespace CommonUtils {
namespace XML {

TextGatheringParser::TextGatheringParser(MemoryManager* manager) : DOMLSParserImpl(nullptr, manager, nullptr) {}

void TextGatheringParser::flush() {
    // Without this check, two events in a row would hand the builder an empty piece of text.
    if (m_text.empty())
        return;
    DOMLSParserImpl::docCharacters(reinterpret_cast<const XMLCh*>(m_text.data()), m_text.size(), false);
    // Clearing keeps the capacity, so short texts reuse one buffer.
    m_text.clear();
    // A text node of megabytes must not keep its buffer for the rest of the
    // parse.
    if (m_text.capacity() > (size_t(1) << 16))
        std::u16string().swap(m_text);
}

void TextGatheringParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) {
    if (cdataSection) {
        // A CDATA section is a node of its own, so the text before it is closed and the section
        // goes straight through.
        flush();
        DOMLSParserImpl::docCharacters(chars, length, true);
        return;
    }
    m_text.append(reinterpret_cast<const char16_t*>(chars), length);
}

void TextGatheringParser::docComment(const XMLCh* comment) {
    flush();
    DOMLSParserImpl::docComment(comment);
}

void TextGatheringParser::docPI(const XMLCh* target, const XMLCh* data) {
    flush();
    DOMLSParserImpl::docPI(target, data);
}

void TextGatheringParser::startEntityReference(const XMLEntityDecl& entity) {
    flush();
    DOMLSParserImpl::startEntityReference(entity);
}

void TextGatheringParser::endEntityReference(const XMLEntityDecl& entity) {
    flush();
    DOMLSParserImpl::endEntityReference(entity);
}

void TextGatheringParser::startElement(const XMLElementDecl& element, unsigned int urlId, const XMLCh* prefix,
                                       const RefVectorOf<XMLAttr>& attributes, XMLSize_t attributeCount, bool isEmpty,
                                       bool isRoot) {
    flush();
    DOMLSParserImpl::startElement(element, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
}

void TextGatheringParser::endElement(const XMLElementDecl& element, unsigned int urlId, bool isRoot,
                                     const XMLCh* prefix) {
    // The element is still open here, so its last text becomes its child and not its parent's.
    flush();
    DOMLSParserImpl::endElement(element, urlId, isRoot, prefix);
}

void TextGatheringParser::ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) {
    flush();
    DOMLSParserImpl::ignorableWhitespace(chars, length, cdataSection);
}

void TextGatheringParser::endDocument() {
    flush();
    DOMLSParserImpl::endDocument();
}

void TextGatheringParser::resetDocument() {
    // Text left by a parse that stopped early belongs to the old document, so it is dropped, not
    // flushed.
    m_text.clear();
    DOMLSParserImpl::resetDocument();
}

} // namespace XML
} // namespace CommonUtils
