#pragma once

#include <memory>

namespace PDF {
class Dictionary;
class Object;
class Pattern;
} // namespace PDF

namespace ZRN {

class DesignGroup;
class Matrix;
class PathStyle;
class Pattern;

namespace ConverterFromPDF {

class Context;

// Turns the patterns of a PDF document into patterns of the design's colour
// manager: a tiling pattern with its cell interpreted into a group of its
// own, a shading pattern with its shading and the graphics state its
// ExtGState sets. A pattern is converted once: its id is set to the new
// pattern's resource identifier, by which it is found afterwards.
class PatternsConverter {
public:
    explicit PatternsConverter(Context* context) : m_context(context) {}

    // Skips a pattern whose id is set, and one whose conversion is under way
    // (its cell paints with itself, directly or through forms): that one is
    // left with its id empty and a warning. A failure leaves the id empty
    // and the manager without the pattern.
    void Convert(const std::shared_ptr<PDF::Pattern>& pattern);

    // The design pattern a pattern operand of content stands for. A pattern
    // the document lists is converted here when it has not been yet; a
    // pattern stream or pattern dictionary it does not list is converted
    // afresh, the manager keeping the first pattern of an identifier. Empty
    // when the pattern is under conversion (logged as a warning): the colour
    // that names it then stays as it was. "Unknown PDF Pattern" for an
    // unlisted object that is neither. Named inside a form with a Matrix,
    // the pattern is the copy that lies in the form's group's space.
    std::shared_ptr<Pattern> GetPattern(const std::shared_ptr<PDF::Object>& object);

private:
    // The pattern as the design keeps it for content whose default space
    // `space` maps into the space of the group it fills (a form's Matrix):
    // a copy with `space` applied after its matrix, one per space.
    std::shared_ptr<Pattern> inSpace(const std::shared_ptr<Pattern>& pattern, const Matrix& space);
    std::shared_ptr<Pattern> convertTiling(const std::shared_ptr<PDF::Pattern>& pattern,
                                           const std::shared_ptr<PDF::Dictionary>& dictionary);
    std::shared_ptr<Pattern> convertShading(const std::shared_ptr<PDF::Dictionary>& dictionary);
    // The cell's content into `group`, from a clean graphics state, with
    // names resolved in the pattern's own resources.
    void interpretCell(const std::shared_ptr<PDF::Pattern>& pattern, const std::shared_ptr<DesignGroup>& group);
    // The graphics state an ExtGState sets on the default one; a dictionary
    // that fails to apply is left out with a warning.
    void recordExtGState(const std::shared_ptr<PDF::Dictionary>& extGState, PathStyle& record);

    Context* m_context;
};

} // namespace ConverterFromPDF
} // namespace ZRN
