#pragma once

#include "imaging/Objects/Geom/Matrix.h"

#include <memory>
#include <vector>

namespace ZRN {

class FontManager;
class Text;
class TextDiv;
class TextLine;
class TextResolver;
class TextSpan;
class TextStyleParameters;

// Turns flat text, as PDF content draws it, into resolved text frames, each
// with the matrix that places it. The characters of flat text are taken as
// they stand (literal ranges): only the TJ adjustments act, as kerning. The
// text itself is never changed.
class TextToDivConverter {
public:
    // The font manager is not owned; every user passes option 0.
    TextToDivConverter(FontManager* fontManager, int option);

    // Appends one resolved, justified frame per span that shows text, with
    // its matrix: the span's text matrix, then `matrix`. A span that
    // continues the previous one starts where that one's frame ends.
    void Convert(const Text& text, const Matrix& matrix, std::vector<std::shared_ptr<TextDiv>>& divs,
                 std::vector<Matrix>& matrices);
    // Appends one frame per run of spans that continue one another, runs on
    // one baseline close together merged into one frame. All or nothing:
    // on failure it logs, leaves both lists as they were and answers false.
    // It never throws.
    bool ConvertAndMerge(const Text& text, const Matrix& matrix, std::vector<std::shared_ptr<TextDiv>>& divs,
                         std::vector<Matrix>& matrices);

private:
    // A frame for one span; frameMatrix receives the matrix that places it.
    // A span whose size is 0 or not finite gives a frame without ranges.
    std::shared_ptr<TextDiv> createDiv(const TextSpan& span, Matrix& frameMatrix) const;
    // A frame for a run, the first span not continuing; its TJ adjustments
    // are not used. Throws "No matrix" when the first span continues, and
    // "Invalid font size %f" for a span with text whose size is 0, not
    // finite, or of the other sign than the first's.
    std::shared_ptr<TextDiv> createDiv(const std::vector<const TextSpan*>& run, Matrix& frameMatrix) const;
    // The span's text as literal ranges in params appended to line, a new
    // range wherever a TJ adjustment stands, carrying it as kerning.
    void convertAdjustedSpanText(const TextSpan& span, const TextStyleParameters& params, TextLine& line) const;

    FontManager* fontManager;
    int option;
};

} // namespace ZRN
