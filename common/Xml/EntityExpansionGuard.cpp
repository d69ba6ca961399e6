#include "common/Xml/EntityExpansionGuard.h"

#include "common/Exception.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/MemoryManager.hpp>
#include <xercesc/framework/XMLErrorCodes.hpp>
#include <xercesc/framework/XMLNotationDecl.hpp>
#include <xercesc/parsers/SAX2XMLReaderImpl.hpp>
#include <xercesc/sax/SAXException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/QName.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/DTD/DTDAttDef.hpp>
#include <xercesc/validators/DTD/DTDElementDecl.hpp>
#include <xercesc/validators/DTD/DTDEntityDecl.hpp>
#include <xercesc/validators/common/ContentSpecNode.hpp>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

XERCES_CPP_NAMESPACE_USE

namespace CommonUtils {
namespace XML {

namespace {

// Ends the read early; `passed` tells whether the document may be built.
struct StopReading {
    bool passed;
};

// Memory a read that builds nothing may hold at once: the declarations, the
// open elements and the largest start tag, all bounded by the file's size.
// Entity references in attribute values are expanded into the attribute
// before any handler sees it, so this is what stops them.
uint64_t memoryBudget(size_t fileSize) {
    return (uint64_t(64) << 20) + uint64_t(16) * fileSize;
}

// Hands out memory until the budget is spent, then fails the way the XML
// library expects an allocator to fail.
class BudgetMemoryManager : public MemoryManager {
public:
    explicit BudgetMemoryManager(uint64_t budget) : m_budget(budget) {}

    MemoryManager* getExceptionMemoryManager() override { return XMLPlatformUtils::fgMemoryManager; }

    void* allocate(XMLSize_t size) override {
        if (m_live + size > m_budget) {
            m_exceeded = true;
            throw OutOfMemoryException();
        }
        void* block = std::malloc(Header + size);
        if (!block)
            throw OutOfMemoryException();
        *static_cast<XMLSize_t*>(block) = size;
        m_live += size;
        return static_cast<char*>(block) + Header;
    }

    void deallocate(void* p) override {
        if (!p)
            return;
        void* block = static_cast<char*>(p) - Header;
        m_live -= *static_cast<XMLSize_t*>(block);
        std::free(block);
    }

    bool exceeded() const { return m_exceeded; }

private:
    // Keeps the caller's memory aligned as malloc's is.
    static constexpr size_t Header = alignof(std::max_align_t);

    uint64_t m_budget;
    uint64_t m_live = 0;
    bool m_exceeded = false;
};

// Counts the text that entity references expand to, nested or not, as the
// reader streams it: character data, and the tags, comments and processing
// instructions that an entity's replacement text may hold.
//
// Parameter entities expand between the declarations of the DTD, where no
// entity boundary is reported. There the declarations, comments and blanks
// read in all are counted instead: whatever passes the size of the file
// cannot have been written out in it.
class ExpansionCounter : public DefaultHandler {
public:
    explicit ExpansionCounter(uint64_t fileSize) : m_writtenOut(fileSize) {}

    void addDeclarationText(uint64_t length) {
        m_declarationText += length;
        check();
    }

    void internalEntityDecl(const XMLCh* const name, const XMLCh* const) override {
        if (name && name[0] != u'%')
            m_declaresEntities = true;
    }

    void startElement(const XMLCh* const, const XMLCh* const, const XMLCh* const qname,
                      const Attributes& attributes) override {
        // Every declaration is known at the root: without a general entity
        // there is nothing to expand.
        if (!m_declaresEntities)
            throw StopReading{true};
        if (m_depth == 0)
            return;
        uint64_t length = XMLString::stringLen(qname) + 2;
        for (XMLSize_t i = 0; i < attributes.getLength(); ++i)
            length += XMLString::stringLen(attributes.getQName(i)) + XMLString::stringLen(attributes.getValue(i)) + 4;
        add(length);
    }

    void characters(const XMLCh* const, const XMLSize_t length) override { addInEntity(length); }
    void ignorableWhitespace(const XMLCh* const, const XMLSize_t length) override { addInEntity(length); }
    void comment(const XMLCh* const, const XMLSize_t length) override { addInEntity(length); }
    void processingInstruction(const XMLCh* const target, const XMLCh* const data) override {
        if (m_depth > 0)
            add(XMLString::stringLen(target) + XMLString::stringLen(data) + 4);
    }

    void startEntity(const XMLCh* const name) override {
        if (!isSubset(name))
            ++m_depth;
    }
    void endEntity(const XMLCh* const name) override {
        if (!isSubset(name) && m_depth > 0)
            --m_depth;
    }

    // Nothing outside the document is ever read.
    InputSource* resolveEntity(const XMLCh* const, const XMLCh* const systemId) override {
        static const XMLByte nothing[1] = {0};
        static const XMLCh unnamed[] = u"";
        return new MemBufInputSource(nothing, 0, systemId ? systemId : unnamed, false);
    }

    // Other errors are the real parse's to report.
    void fatalError(const SAXParseException&) override { throw StopReading{true}; }

private:
    static bool isSubset(const XMLCh* name) { return name && XMLString::equals(name, u"[dtd]"); }

    void addInEntity(uint64_t length) {
        if (m_depth > 0)
            add(length);
    }
    void add(uint64_t length) {
        m_expanded += length;
        check();
    }
    void check() const {
        const uint64_t fromParameterEntities =
            m_declarationText > m_writtenOut ? m_declarationText - m_writtenOut : 0;
        if (m_expanded + fromParameterEntities > EntityExpansionGuard::ExpandedCharactersLimit)
            throw StopReading{false};
    }

    bool m_declaresEntities = false;
    int m_depth = 0;
    uint64_t m_expanded = 0;
    uint64_t m_declarationText = 0;
    uint64_t m_writtenOut;
};

uint64_t lengthOf(const XMLCh* text) {
    return text ? XMLString::stringLen(text) : 0;
}

// About the length of a content model as written: a name and a separator
// per element, one character per operator. Walked without recursion, as
// models can nest deeply.
uint64_t lengthOf(const ContentSpecNode* model) {
    uint64_t length = 0;
    std::vector<const ContentSpecNode*> pending;
    if (model)
        pending.push_back(model);
    while (!pending.empty()) {
        const ContentSpecNode* node = pending.back();
        pending.pop_back();
        length += 1;
        if (const QName* element = node->getElement())
            length += lengthOf(element->getRawName());
        if (node->getFirst())
            pending.push_back(node->getFirst());
        if (node->getSecond())
            pending.push_back(node->getSecond());
    }
    return length;
}

// The reader with two additions: it tells its reference limit from other
// errors by code, and it passes the size of every piece of the DTD it reads
// to the counter.
class CountingReader : public SAX2XMLReaderImpl {
public:
    CountingReader(MemoryManager* manager, ExpansionCounter& counter)
        : SAX2XMLReaderImpl(manager), m_counter(counter) {}

    void error(const unsigned int code, const XMLCh* const domain, const XMLErrorReporter::ErrTypes type,
               const XMLCh* const text, const XMLCh* const systemId, const XMLCh* const publicId,
               const XMLFileLoc line, const XMLFileLoc column) override {
        if (code == XMLErrs::EntityExpansionLimitExceeded && XMLString::equals(domain, XMLUni::fgXMLErrDomain))
            throw StopReading{false};
        SAX2XMLReaderImpl::error(code, domain, type, text, systemId, publicId, line, column);
    }

    void doctypeComment(const XMLCh* const comment) override {
        m_counter.addDeclarationText(lengthOf(comment) + 7);
        SAX2XMLReaderImpl::doctypeComment(comment);
    }
    void doctypePI(const XMLCh* const target, const XMLCh* const data) override {
        m_counter.addDeclarationText(lengthOf(target) + lengthOf(data) + 4);
        SAX2XMLReaderImpl::doctypePI(target, data);
    }
    void doctypeWhitespace(const XMLCh* const chars, const XMLSize_t length) override {
        m_counter.addDeclarationText(length);
        SAX2XMLReaderImpl::doctypeWhitespace(chars, length);
    }
    void entityDecl(const DTDEntityDecl& decl, const bool isPEDecl, const bool isIgnored) override {
        m_counter.addDeclarationText(lengthOf(decl.getName()) + decl.getValueLen() + lengthOf(decl.getSystemId()) +
                                     lengthOf(decl.getPublicId()) + 12);
        SAX2XMLReaderImpl::entityDecl(decl, isPEDecl, isIgnored);
    }
    void elementDecl(const DTDElementDecl& decl, const bool isIgnored) override {
        m_counter.addDeclarationText(lengthOf(decl.getFullName()) + lengthOf(decl.getContentSpec()) + 12);
        SAX2XMLReaderImpl::elementDecl(decl, isIgnored);
    }
    void attDef(const DTDElementDecl& element, const DTDAttDef& attribute, const bool ignoring) override {
        m_counter.addDeclarationText(lengthOf(attribute.getFullName()) + lengthOf(attribute.getValue()) +
                                     lengthOf(attribute.getEnumeration()) + 12);
        SAX2XMLReaderImpl::attDef(element, attribute, ignoring);
    }
    void notationDecl(const XMLNotationDecl& decl, const bool isIgnored) override {
        m_counter.addDeclarationText(lengthOf(decl.getName()) + lengthOf(decl.getPublicId()) +
                                     lengthOf(decl.getSystemId()) + 14);
        SAX2XMLReaderImpl::notationDecl(decl, isIgnored);
    }

private:
    ExpansionCounter& m_counter;
};

} // namespace

bool EntityExpansionGuard::Check(const char* bytes, size_t size, const std::u16string& systemId) {
    VYT_TRY {
        BudgetMemoryManager memory(memoryBudget(size));
        bool passed = true;
        try {
            ExpansionCounter counter(size);
            CountingReader reader(&memory, counter);
            SecurityManager security;
            security.setEntityExpansionLimit(ReferencesLimit);

            reader.setFeature(XMLUni::fgSAX2CoreNameSpaces, false);
            reader.setFeature(XMLUni::fgSAX2CoreValidation, false);
            reader.setFeature(XMLUni::fgXercesSchema, false);
            reader.setFeature(XMLUni::fgXercesSchemaFullChecking, false);
            reader.setFeature(XMLUni::fgXercesLoadExternalDTD, false);
            reader.setFeature(XMLUni::fgXercesDisableDefaultEntityResolution, true);
            reader.setProperty(XMLUni::fgXercesSecurityManager, &security);
            reader.setContentHandler(&counter);
            reader.setLexicalHandler(&counter);
            reader.setDeclarationHandler(&counter);
            reader.setEntityResolver(&counter);
            reader.setErrorHandler(&counter);

            MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes), size,
                                     systemId.c_str(), false, &memory);
            // Read where they are: no copy of the file.
            source.setCopyBufToStream(false);
            reader.parse(source);
        } catch (const StopReading& stop) {
            passed = stop.passed;
        } catch (const OutOfMemoryException&) {
            if (!memory.exceeded())
                throw std::bad_alloc();
            passed = false;
        } catch (const XMLException&) {
            // The real parse meets the same failure and reports it.
        } catch (const SAXException&) {
        }
        return passed;
    }
    VYT_CATCH
}

} // namespace XML
} // namespace CommonUtils
