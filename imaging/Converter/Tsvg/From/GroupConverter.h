#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class DesignGroup;
class Matrix;

namespace ConverterFromTSVG {

class Context;

// A "g" element as a design group: a layer (kind 1, named by "tsvg:layer")
// or a plain group (kind 0). Its matrix is its "transform" followed by the
// placement the caller gives: the page matrix for a page, the identity for
// nested groups. A display-only layer marks what it holds, and only that.
class GroupConverter {
public:
    // Groups may nest this deep, the page group counted; a deeper one fails
    // with "TSVG groups nested too deep".
    static constexpr size_t MaxDepth = 256;

    explicit GroupConverter(Context* context) : m_context(context) {}

    // "Null group element", "Bad transform", "Bad vector for matrix".
    std::shared_ptr<DesignGroup> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element, const Matrix& placement);

private:
    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
