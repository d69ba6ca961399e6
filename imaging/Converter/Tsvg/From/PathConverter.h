#pragma once

#include "imaging/Objects/Geom/Matrix.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>
#include <string>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class DesignObject;
class Path;

namespace ConverterFromTSVG {

class Context;

// A "path" element as a design object holding a path: its outline from "d"
// or from packed data (Base64 of Flate-compressed path data), its style and
// colours, and its "transform" as the object's matrix. A path placed for the
// online catalogue has its points moved by its position, scale and rotation
// (or its transform) instead. Path coordinates are points of the page, y
// down, like every other coordinate of the template.
class PathConverter {
public:
    explicit PathConverter(Context* context) : m_context(context) {}

    // Empty for a guide path and after any failure, which is logged.
    std::shared_ptr<DesignObject> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element, bool asClip);
    // A path of the data with the default style; empty for empty data.
    std::shared_ptr<Path> ConvertDefiniton(const std::string& pathData);
    // "tsvg:scale" (else "tsvg:scale-horizontal" and "tsvg:scale-vertical"),
    // then the rotation "tsvg:rotate" in degrees; the placement of elements
    // given by position instead of a transform.
    static Matrix ScaleAndRotation(const XERCES_CPP_NAMESPACE::DOMElement* element);

private:
    std::shared_ptr<DesignObject> convert(const XERCES_CPP_NAMESPACE::DOMElement* element, bool asClip);

    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
