#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class BaseDesignObject;

namespace ConverterFromTSVG {

class Context;

// The older form of template text: a "switch" holding a "foreignObject"
// whose "flowDef" holds either ready content ("g", read as a group) or a
// text frame ("flow") placed by the "textMatrix" of its "region", applied
// after the frame's own placement.
class StaticTextConverter {
public:
    explicit StaticTextConverter(Context* context) : m_context(context) {}

    // The group or the frame's design object; empty when there is neither
    // and after a failure, which is logged. Never throws.
    std::shared_ptr<BaseDesignObject> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    std::shared_ptr<BaseDesignObject> convert(const XERCES_CPP_NAMESPACE::DOMElement* element);

    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
