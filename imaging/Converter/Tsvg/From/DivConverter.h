#pragma once

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace ZRN {

class DesignObject;
class Matrix;
class TextDiv;
class TextLine;
class TextRange;

namespace ConverterFromTSVG {

class Context;

// A text frame ("div", or the "flow" of static text) as a design object
// holding a structured text: paragraphs, lines and runs with their fonts,
// sizes and painting, the frame's layout settings, its shadow and the path it
// may run along. Nothing is laid out here. Frame coordinates are points of
// the page, y down; the glyphs are marked to be drawn upright in that space.
class DivConverter {
public:
    // SVG's medium: the size of a run that gives none, or none above 0.
    static constexpr float DefaultFontSize = 12.0f;

    explicit DivConverter(Context* context) : m_context(context) {}

    // The frame is placed at its ("x", "y"), or by its "transform", whose
    // move ("x", "y") replace when both are given; the matrix applies after
    // that placement. Failures pass on.
    std::shared_ptr<DesignObject> Convert(const XERCES_CPP_NAMESPACE::DOMElement* element, const Matrix& matrix);
    // One paragraph, and one more after every "tsvg:break" that follows a
    // run; a "tsvg:line-break" after a run starts a line.
    void ConvertParagraph(const XERCES_CPP_NAMESPACE::DOMElement* element, TextDiv& frame);
    void ConvertSpan(const XERCES_CPP_NAMESPACE::DOMElement* element, TextLine& line);
    // Font, size, styles, scales and spacing. "Can't get span font" when not
    // even a default font is there.
    void ConvertTextStyleParameters(const XERCES_CPP_NAMESPACE::DOMElement* element, TextRange& range);

    // "start" 1, "middle" 2, "end" 3, "start-baseline" 4, "end-baseline" 5,
    // anything else 0; compared exactly.
    static int AlignmentCode(const XERCES_CPP_NAMESPACE::DOMElement* element, const XMLCh* attribute);

private:
    void convertTextOnPath(const XERCES_CPP_NAMESPACE::DOMElement* element, TextDiv& frame);
    void convertShadow(const XERCES_CPP_NAMESPACE::DOMElement* element, TextDiv& frame);

    Context* m_context;
};

} // namespace ConverterFromTSVG
} // namespace ZRN
