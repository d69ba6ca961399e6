#pragma once

#include "common/Xml/TextGatheringParser.h"

#include <exception>
#include <functional>
#include <string>

namespace CommonUtils {
namespace XML {

// The parser of a document read in two passes so that its large parts (the
// root's children of one name that carry one attribute: pages) never stand
// in one tree together. The first pass builds everything but the parts; the
// second builds the root and one part at a time, each in a document of its
// own under a copy of the root, hands each part over when it ends and drops
// its document before the next is built. Skipped elements are
// scanned (the document is checked whole) but build nothing. An element an
// entity reference brings in among the root's children counts as a child of
// the root, as the tree's element walk sees it.
class PartParser : public TextGatheringParser {
public:
    enum class Pass { WithoutParts, OnlyParts };
    using PartHandler = std::function<void(const XERCES_CPP_NAMESPACE::DOMElement* part)>;

    PartParser(XERCES_CPP_NAMESPACE::MemoryManager* manager, Pass pass, const std::u16string& element,
               const std::u16string& attribute, PartHandler handler = PartHandler());
    ~PartParser() override;

    // What the handler threw; the parts after it were not built.
    std::exception_ptr failure() const { return m_failure; }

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

private:
    bool isPart(const XERCES_CPP_NAMESPACE::XMLElementDecl& element,
                const XERCES_CPP_NAMESPACE::RefVectorOf<XERCES_CPP_NAMESPACE::XMLAttr>& attributes,
                XMLSize_t attributeCount) const;
    // A part is built in a document of its own, under a copy of the root.
    void beginPartDocument();
    // Hands the part that just ended over, then drops its document.
    void handOver();
    // The document's entities point at their last reference: none may be
    // left pointing into a part's document once it is dropped.
    void forgetReferencesIn(const XERCES_CPP_NAMESPACE::DOMDocument* partDocument);

    Pass m_pass;
    std::u16string m_element;
    std::u16string m_attribute;
    PartHandler m_handler;
    std::exception_ptr m_failure;
    // Elements open in the tree (the root is 1), elements open in the
    // skipped one (0: nothing skipped).
    int m_depth = 0;
    int m_skipDepth = 0;
    // An empty part ends inside its own start: it is handed over once the
    // start is through.
    bool m_inStart = false;
    bool m_partEnded = false;
    // Where the parser builds again once the part is handed over.
    XERCES_CPP_NAMESPACE::DOMDocumentImpl* m_mainDocument = nullptr;
    XERCES_CPP_NAMESPACE::DOMNode* m_mainParent = nullptr;
    bool m_partHasEntityReferences = false;
};

} // namespace XML
} // namespace CommonUtils
