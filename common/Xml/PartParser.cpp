/*
 * Filters the scanner's events before they reach the tree builder, so that one pass leaves out
 * chosen children of the root and another builds just those, one by one. startElement decides at
 * depth 1 whether a child is built; while m_skipDepth is above 0 the other event methods drop what
 * they get. For a built part, beginPartDocument points the parser's build position at a fresh
 * document, and handOver calls the handler, puts the position back and frees that document. The
 * destructor does this clean-up when a parse stops halfway.
 */
#include "common/Xml/PartParser.h"

#include <xercesc/dom/DOMAttr.hpp>
#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMNamedNodeMap.hpp>
#include <xercesc/dom/DOMEntityReference.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentTypeImpl.hpp>
#include <xercesc/dom/impl/DOMEntityImpl.hpp>
#include <xercesc/framework/XMLAttr.hpp>
#include <xercesc/framework/XMLElementDecl.hpp>
#include <xercesc/util/XMLString.hpp>

XERCES_CPP_NAMESPACE_USE

namespace CommonUtils {
namespace XML {

PartParser::PartParser(MemoryManager* manager, Pass pass, const std::u16string& element,
                       const std::u16string& attribute, PartHandler handler)
    : TextGatheringParser(manager), m_pass(pass), m_element(element), m_attribute(attribute),
      m_handler(std::move(handler)) {}

PartParser::~PartParser() {
    // A parse that stopped inside a part leaves the part's document current.
    if (m_mainDocument) {
        // The parser's own document goes back into fDocument before the base destructor runs,
        // which would otherwise find a released one there.
        DOMDocumentImpl* partDocument = fDocument;
        if (m_partHasEntityReferences)
            forgetReferencesIn(partDocument);
        fDocument = m_mainDocument;
        partDocument->release();
    }
}

bool PartParser::isPart(const XMLElementDecl& element, const RefVectorOf<XMLAttr>& attributes,
                        XMLSize_t attributeCount) const {
    // Depth 1 means that only the root is open, so an element of the same name deeper in the tree
    // is not a part.
    if (m_depth != 1 || !XMLString::equals(element.getFullName(), m_element.c_str()))
        return false;
    for (XMLSize_t i = 0; i < attributeCount; ++i)
        if (XMLString::equals(attributes.elementAt(i)->getQName(), m_attribute.c_str()))
            return true;
    return false;
}

void PartParser::startElement(const XMLElementDecl& element, unsigned int urlId, const XMLCh* prefix,
                              const RefVectorOf<XMLAttr>& attributes, XMLSize_t attributeCount, bool isEmpty,
                              bool isRoot) {
    if (m_skipDepth > 0) {
        // An empty element brings no end call while skipping, so counting it would leave the depth
        // one too high and swallow what follows.
        if (!isEmpty)
            ++m_skipDepth;
        return;
    }
    if (m_depth == 1) {
        const bool part = isPart(element, attributes, attributeCount);
        // Once the handler has thrown, the second pass builds no further part, but the rest is
        // still scanned.
        const bool built = m_pass == Pass::WithoutParts ? !part : part && !m_failure;
        if (!built) {
            if (!isEmpty)
                m_skipDepth = 1;
            return;
        }
    }
    // The switch comes before the base call, which creates the element in whatever document is
    // current. Text gathered since the last event is flushed by that same call, so it lands in the
    // part's document too.
    if (m_depth == 1 && m_pass == Pass::OnlyParts)
        beginPartDocument();
    // Raised before the base call, because an empty element ends inside it. For an empty part the
    // depth goes from 1 to 2 here and back to 1 in endElement, which then sets m_partEnded.
    ++m_depth;
    m_inStart = true;
    TextGatheringParser::startElement(element, urlId, prefix, attributes, attributeCount, isEmpty, isRoot);
    m_inStart = false;
    if (m_partEnded) {
        m_partEnded = false;
        handOver();
    }
}

void PartParser::endElement(const XMLElementDecl& element, unsigned int urlId, bool isRoot, const XMLCh* prefix) {
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    // Lowered first, so that 1 means a child of the root has just closed; the root's own end gives
    // 0 and hands nothing over.
    --m_depth;
    TextGatheringParser::endElement(element, urlId, isRoot, prefix);
    if (m_pass == Pass::OnlyParts && m_depth == 1) {
        if (m_inStart)
            m_partEnded = true;
        else
            handOver();
    }
}

void PartParser::beginPartDocument() {
    // This may be an entity reference node instead of the root, so it is remembered and not looked
    // up again later.
    DOMNode* parent = fCurrentParent;
    const DOMElement* root = fDocument->getDocumentElement();
    if (!root)
        return;
    auto* document = static_cast<DOMDocumentImpl*>(DOMImplementation::getImplementation()->createDocument(
        getMemoryManager()));
    document->setErrorChecking(false);
    // The root again, with every attribute it has (defaults included), so
    // that the part's readers find the document's size where they look.
    DOMElement* partRoot = document->createElementNoCheck(root->getTagName());
    const DOMNamedNodeMap* attributes = root->getAttributes();
    for (XMLSize_t i = 0; attributes && i < attributes->getLength(); ++i) {
        const DOMAttr* attribute = static_cast<const DOMAttr*>(attributes->item(i));
        partRoot->setAttribute(attribute->getName(), attribute->getValue());
    }
    document->appendChild(partRoot);
    // A set m_mainDocument also marks that a part is being built; handOver, startEntityReference
    // and the destructor rely on it.
    m_mainDocument = fDocument;
    m_mainParent = parent;
    fDocument = document;
    fCurrentParent = partRoot;
    fCurrentNode = partRoot;
}

void PartParser::handOver() {
    DOMNode* part = getCurrentNode();
    // When an element has ended, the parser's current node is that element, which is how the part
    // is found here.
    if (part && part->getNodeType() == DOMNode::ELEMENT_NODE && !m_failure && m_handler) {
        try {
            m_handler(static_cast<const DOMElement*>(part));
        } catch (...) {
            // The exception is kept so that it does not unwind through the scanner; the caller
            // gets it from failure() after the parse.
            m_failure = std::current_exception();
        }
    }
    if (!m_mainDocument) {
        // Built in the document itself (no root to copy): dropped node by
        // node.
        if (part && part->getNodeType() == DOMNode::ELEMENT_NODE) {
            DOMNode* parent = part->getParentNode();
            if (parent)
                parent->removeChild(part);
            // The parser must not go on from the node that is released next.
            setCurrentNode(parent);
            part->release();
        }
        return;
    }
    // The part's document goes whole: its memory is freed in blocks, not
    // node by node. The document's entities must not keep pointing at
    // references made in it.
    DOMDocumentImpl* partDocument = fDocument;
    if (m_partHasEntityReferences)
        forgetReferencesIn(partDocument);
    m_partHasEntityReferences = false;
    // The build position leaves the part's document before that document is freed, since the
    // current node still lies in it.
    fDocument = m_mainDocument;
    fCurrentParent = m_mainParent;
    fCurrentNode = m_mainParent;
    m_mainDocument = nullptr;
    m_mainParent = nullptr;
    partDocument->release();
}

void PartParser::docCharacters(const XMLCh* chars, XMLSize_t length, bool cdataSection) {
    // Text of a skipped element must not enter the buffer, where it would join the text around the
    // element.
    if (m_skipDepth == 0)
        TextGatheringParser::docCharacters(chars, length, cdataSection);
}

void PartParser::docComment(const XMLCh* comment) {
    if (m_skipDepth == 0)
        TextGatheringParser::docComment(comment);
}

void PartParser::docPI(const XMLCh* target, const XMLCh* data) {
    if (m_skipDepth == 0)
        TextGatheringParser::docPI(target, data);
}

void PartParser::startEntityReference(const XMLEntityDecl& entity) {
    if (m_skipDepth == 0) {
        // The flag spares parts without references the walk over all entities when they are
        // dropped.
        if (m_mainDocument)
            m_partHasEntityReferences = true;
        TextGatheringParser::startEntityReference(entity);
    }
}

void PartParser::forgetReferencesIn(const DOMDocument* partDocument) {
    // The document type belongs to the main document and outlives the parts, and so do its entity
    // nodes.
    DOMNamedNodeMap* entities = fDocumentType ? fDocumentType->getEntities() : nullptr;
    for (XMLSize_t i = 0; entities && i < entities->getLength(); ++i) {
        auto* entity = static_cast<DOMEntityImpl*>(entities->item(i));
        const DOMEntityReference* reference = entity->getEntityRef();
        if (reference && reference->getOwnerDocument() == partDocument)
            entity->setEntityRef(nullptr);
    }
}

void PartParser::endEntityReference(const XMLEntityDecl& entity) {
    // Elements must nest properly within an entity's text, so a reference starts and ends at the
    // same skip depth: both calls are passed on or both are dropped.
    if (m_skipDepth == 0)
        TextGatheringParser::endEntityReference(entity);
}

void PartParser::ignorableWhitespace(const XMLCh* chars, XMLSize_t length, bool cdataSection) {
    if (m_skipDepth == 0)
        TextGatheringParser::ignorableWhitespace(chars, length, cdataSection);
}

} // namespace XML
} // namespace CommonUtils
