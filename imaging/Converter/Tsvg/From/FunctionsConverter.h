#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class Function;

namespace ConverterFromTSVG {

class Context;

// A "tsvg:shading-function" element as a sampled (0), exponential (2) or
// stitching (3) function. Optional lists keep the function's defaults when
// they are absent.
class FunctionsConverter {
public:
    explicit FunctionsConverter(Context* context) : m_context(context) {}

    // "Invalid function type" for any other type (no type reads as 0); a
    // sampled function without samples fails with "Invalid sampled
    // function". A stitching function's parts are its own direct function
    // children, so a nested one keeps its parts to itself.
    std::shared_ptr<Function> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    std::shared_ptr<Function> convert(const XERCES_CPP_NAMESPACE::DOMElement* element, int depth);

    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
