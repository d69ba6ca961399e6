#pragma once

#include "imaging/Converter/Tsvg/From/Context.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class Design;
class DesignGroup;

namespace ConverterFromTSVG {

// The entry of template import, built on its context: set the context's
// managers and flags, then convert. The libraries of every "metadata" child
// of the root are read first, wherever they stand; then patterns and
// shadings, in document order; then pages, in document order.
class DesignConverter : public Context {
public:
    DesignConverter() = default;
    // Library colours missing here are looked up in the parent's.
    explicit DesignConverter(const Context& parent) : Context(&parent) {}

    // A new design of the template's pages. "Null TSVG Root", "Can't convert
    // TSVG page".
    std::shared_ptr<Design> Convert(const XERCES_CPP_NAMESPACE::DOMElement* root, const std::u16string& basePath);
    // The same conversion a page at a time, for templates whose pages are
    // read one by one: Begin with the root and everything but the pages
    // (libraries, patterns, shadings), ConvertPage with each page in
    // document order (other elements are passed over), then Finish.
    void Begin(const XERCES_CPP_NAMESPACE::DOMElement* root, const std::u16string& basePath);
    void ConvertPage(const XERCES_CPP_NAMESPACE::DOMElement* element);
    std::shared_ptr<Design> Finish();
    // The template file read a page at a time, so that no two pages' trees
    // are held together: the same design as Convert of the whole tree.
    // "Can't parse TSVG document" when the file cannot be read or parsed.
    std::shared_ptr<Design> ConvertFile(const std::string& path, const std::u16string& basePath);
    // The content of the first page of that id as a form-like group (kind 3),
    // its resources added to the design; only the first "metadata" is read.
    // "Null design to import", "Null importing document root node", "Can't
    // find the page with specified id", "Null page shape".
    std::shared_ptr<DesignGroup> ImportPage(const std::shared_ptr<Design>& design,
                                            const XERCES_CPP_NAMESPACE::DOMElement* root,
                                            const std::u16string& basePath, int pageId);

private:
    void readMetadata(const XERCES_CPP_NAMESPACE::DOMElement* metadata, bool spotFlag);
    // A pattern or a shading; other elements are passed over.
    void readResource(const XERCES_CPP_NAMESPACE::DOMElement* element);
};

} // namespace ConverterFromTSVG
} // namespace ZRN
