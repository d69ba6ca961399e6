#pragma once

#include <xercesc/util/XercesDefs.hpp>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {
namespace ConverterFromTSVG {

class Context;

// The children of a "g" element into the context's current group, each by
// the reader of its kind: "g", "clipPath", "path", "div" and "switch". Names
// no reader knows are skipped. A child that fails is logged and dropped; its
// siblings are still read.
class GroupContentConverter {
public:
    explicit GroupContentConverter(Context* context) : m_context(context) {}

    // "Null group element".
    void Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);
    // The "path" children as clip paths, all or none: "Can't convert TSVG
    // path" when one yields nothing.
    void ConvertClipPath(const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    void convertChild(const XERCES_CPP_NAMESPACE::DOMElement* child);

    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
