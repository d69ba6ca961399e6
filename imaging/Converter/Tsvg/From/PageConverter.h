#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class DesignPage;

namespace ConverterFromTSVG {

class Context;

// A page element (a "g" child of the root with "tsvg:page") as a design page:
// its size, origin, EPS scale and output kind, a CS or OL layout, its id,
// output order and name, and the page element itself read as the page group
// under the page matrix. The matrix maps a template point (x, y), y down, to
// (k x + origin x, origin y - k y) with k = 1 / EPS scale.
class PageConverter {
public:
    // The size group of a page: from the page element when it has "width",
    // else all of it from the root.
    struct Size {
        float width = 0;
        float height = 0;
        float originX = 0;
        float originY = 0;
        float epsScale = 1;
        bool spot = false;
        std::u16string outputFormat;
    };

    explicit PageConverter(Context* context) : m_context(context) {}

    // "Null TSVG page", "Zero EPS scale", "Can't convert TSVG group".
    std::shared_ptr<DesignPage> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);
    static Size GetSize(const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
