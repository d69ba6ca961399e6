/*
 * Turns the spans of a flat text object into frames, each paired with the matrix that places it.
 * Convert makes one frame per span that shows text and starts a continuing span where the baseline
 * before it ended. ConvertAndMerge first joins spans into runs that share a matrix, resolves each
 * run into a fragment, then merges fragments that continue one baseline into the frame of the
 * first and resolves that frame again. Both build frames through createDiv and append to the
 * caller's vectors as the last step.
 */
#include "imaging/Objects/Text/TextToDivConverter.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/LocalResolveContext.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"
#include "imaging/Objects/TextSpan.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

using Frames = std::vector<std::shared_ptr<TextDiv>>;

// Flat text written at size 1 with its size in the text matrix gets the size
// back; with moveMatrix the matrix keeps only the unit scale.
void normaliseSize(TextStyle& style, const Matrix& textMatrix, bool moveMatrix) {
    if (style.fontSize != 1.0f)
        return;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    textMatrix.Transform(0, 0, x0, y0);
    textMatrix.Transform(1, 0, x1, y1);
    textMatrix.Transform(0, 1, x2, y2);
    // The origin is taken off so that translation does not count. The matrix 12 0 0 12 72 700
    // gives 12: the size becomes 12 and the moved matrix 1 0 0 1 72 700, so the product of the two
    // is unchanged. With 20 0 0 10 the larger length wins, and the matrix keeps 1 0 0 0.5.
    const float s = std::max(std::hypot(x1 - x0, y1 - y0), std::hypot(x2 - x0, y2 - y0));
    // Negated so that a NaN length also leaves the style alone.
    if (!(s > 1))
        return;
    style.fontSize = s;
    if (moveMatrix) {
        Matrix scaled(1 / s, 0, 0, 1 / s, 0, 0);
        style.matrix = scaled.Multiply(textMatrix);
        // This changes the caller's copy of the style; Convert and ConvertAndMerge still read the
        // flag from the span itself.
        style.continuesPrevious = false;
    }
}

// A size that shows glyphs: a range takes no other.
bool showsText(float size) { return size != 0 && std::isfinite(size); }

// PDF draws a negative size turned by half a circle.
Matrix flipped(const Matrix& matrix) {
    // The turn comes before the matrix, so the origin of the text stays put.
    Matrix flip(-1, 0, 0, -1, 0, 0);
    return flip.Multiply(matrix);
}

// The range style of a flat-text run, its size already positive. The font
// of flat text is the one wanted whatever its weight and slant, so the range
// asks for exactly those and resolution keeps it.
TextStyleParameters rangeStyle(const TextStyle& style, const PathStyle& paint) {
    TextStyleParameters params;
    params.SetFromTextStyle(style, paint);
    if (params.font) {
        if (std::dynamic_pointer_cast<PDFFont>(params.font))
            params.sourceFont = params.font;
        params.bold = params.font->IsBold();
        params.italic = params.font->IsItalic();
    }
    return params;
}

// Builds a frame with one paragraph and one empty line, and hands out the line, to which the
// callers add their ranges.
std::shared_ptr<TextDiv> newFrame(std::shared_ptr<TextLine>& line) {
    std::shared_ptr<TextDiv> frame = TextDiv::Create();
    frame->SetVerticalAlign(TextDiv::AlignFirstBaseline);
    std::shared_ptr<TextParagraph> paragraph = TextParagraph::Create();
    line = TextLine::Create();
    paragraph->AddChild(line);
    frame->AddChild(paragraph);
    return frame;
}

std::shared_ptr<TextRange> literalRange(const icu::UnicodeString& text, const TextStyleParameters& params) {
    std::shared_ptr<TextRange> range = TextRange::Create();
    range->SetText(text);
    range->GetStyleParameters() = params;
    range->SetLiteral(true);
    return range;
}

// The line of a frame that holds its last text range.
std::shared_ptr<TextLine> lastTextLine(const TextDiv& frame) {
    return frame.GetChildren().empty() ? std::shared_ptr<TextLine>()
                                       : frame.GetChildren().back()->GetLastNonEmptyLine();
}

// A point of a range's own space in the space of the frame's matrix.
void mapFromRange(const TextRange& range, const Matrix& frameMatrix, float x, float y, float& outX, float& outY) {
    const TextStyleParameters& params = range.GetStyleParameters();
    // Scale first, then the offset, then the frame's matrix: a range at X 10 with horizontal scale
    // 0.5 and width 40 ends at 30 before the frame's matrix applies.
    Matrix own(params.horizontalScale, 0, 0, params.verticalScale, range.GetX(), range.GetY());
    own.Multiply(frameMatrix).Transform(x, y, outX, outY);
}

struct Baseline {
    float ax = 0, ay = 0, bx = 0, by = 0;
};

Baseline baselineOf(const TextRange& range, const Matrix& frameMatrix) {
    Baseline line;
    mapFromRange(range, frameMatrix, 0, 0, line.ax, line.ay);
    mapFromRange(range, frameMatrix, range.GetWidth(), 0, line.bx, line.by);
    return line;
}

// Whether a candidate range continues the anchor's baseline closely enough
// to join its frame.
bool continuesBaseline(const TextRange& anchor, const Matrix& anchorMatrix, const TextRange& candidate,
                       const Matrix& candidateMatrix) {
    constexpr float tolerance = 0.01f;
    if (!anchor.GetStyleParameters().HasSameAppearance(candidate.GetStyleParameters()))
        return false;
    const Baseline a = baselineOf(anchor, anchorMatrix);
    const Baseline c = baselineOf(candidate, candidateMatrix);
    // An anchor baseline with horizontal extent must be level, and the candidate's must be level
    // at the same height, so slanted text is refused. An anchor without such extent needs a
    // candidate that has none either and stands at the same x.
    if (std::fabs(a.ax - a.bx) >= tolerance) {
        if (!(std::fabs(a.ay - a.by) < tolerance && std::fabs(c.ay - c.by) < tolerance &&
              std::fabs(a.ay - c.ay) < tolerance))
            return false;
    } else if (!(std::fabs(c.ax - c.bx) < tolerance && std::fabs(a.ax - c.ax) < tolerance)) {
        return false;
    }
    float gap = std::hypot(c.ax - a.bx, c.ay - a.by);
    if (c.ax < a.bx)
        gap = -gap;
    float sx = 0, sy = 0, ex = 0, ey = 0;
    mapFromRange(candidate, candidateMatrix, 0, 0, sx, sy);
    mapFromRange(candidate, candidateMatrix, candidate.GetStyleParameters().GetSpaceWidth(), 0, ex, ey);
    float space = std::hypot(ex - sx, ey - sy);
    if (ex < sx)
        space = -space;
    // With the anchor ending at 50 and a space 3 wide, a candidate starting at 51 joins and one at
    // 52 does not. One that starts before 50 has a negative gap and joins too.
    return gap < space / 2;
}

// Each frame matrix followed by the given one.
void appendPlaced(const Frames& frames, const std::vector<Matrix>& frameMatrices, const Matrix& matrix, Frames& divs,
                  std::vector<Matrix>& matrices) {
    // Room first, so that nothing below can fail half-way.
    divs.reserve(divs.size() + frames.size());
    matrices.reserve(matrices.size() + frameMatrices.size());
    // The two vectors are parallel: a matrix places the frame at the same index. New entries go
    // behind what the caller already had.
    divs.insert(divs.end(), frames.begin(), frames.end());
    for (Matrix placed : frameMatrices)
        matrices.push_back(placed.Multiply(matrix));
}

} // namespace

TextToDivConverter::TextToDivConverter(FontManager* fontManager, int option)
    : fontManager(fontManager), option(option) {}

// Starts a new range at each non-zero offset: AVA with offsets 0, 0.25, 0 gives A with kerning 0
// and VA with kerning -0.25.
void TextToDivConverter::convertAdjustedSpanText(const TextSpan& span, const TextStyleParameters& params,
                                                 TextLine& line) const {
    const icu::UnicodeString& text = span.GetUnicodeText();
    const std::vector<float>& offsets = span.GetCharOffsets();
    const int32_t length = text.length();
    int32_t from = 0;
    float kerning = 0;
    auto flush = [&](int32_t to) {
        if (to <= from)
            return;
        TextStyleParameters kerned = params;
        kerned.kerning = kerning;
        line.AddChild(literalRange(icu::UnicodeString(text, from, to - from), kerned));
    };
    // There may be fewer offsets than characters; the rest stays in the last range. A zero or
    // non-finite offset starts no new range.
    for (int32_t i = 0; i < length && static_cast<size_t>(i) < offsets.size(); ++i) {
        const float offset = offsets[static_cast<size_t>(i)];
        if (offset == 0 || !std::isfinite(offset))
            continue;
        // The text so far must go out before kerning and start change, since it belongs to the old
        // values.
        flush(i);
        from = i;
        // A TJ number moves the next glyph left by thousandths of the size;
        // kerning moves it right by ems. Rounded as a tag value in 1/200 em.
        kerning = static_cast<float>(-static_cast<double>(offset) * 200.0) / 200.0f;
    }
    flush(length);
}

// The matrix is set even when the size shows nothing and the frame comes back without ranges,
// because Convert still takes the text position from it.
std::shared_ptr<TextDiv> TextToDivConverter::createDiv(const TextSpan& span, Matrix& frameMatrix) const {
    VYT_TRY {
        std::shared_ptr<TextLine> line;
        std::shared_ptr<TextDiv> frame = newFrame(line);
        TextStyle style = span.GetStyle();
        normaliseSize(style, style.matrix, true);
        frameMatrix = style.matrix;
        const float size = style.fontSize;
        if (!showsText(size))
            return frame;
        if (size < 0) {
            // Size -10 with char spacing 2 becomes size 10, a turned matrix and letter spacing
            // -0.2: the spacing is kept per unit of size and changes sign with the turn. The size
            // must be positive before rangeStyle reads it.
            frameMatrix = flipped(frameMatrix);
            style.fontSize = -size;
        }
        TextStyleParameters params = rangeStyle(style, span.GetPathStyle());
        if (style.charSpacing != 0)
            params.letterSpacing = (size < 0 ? -style.charSpacing : style.charSpacing) / style.fontSize;
        convertAdjustedSpanText(span, params, *line);
        return frame;
    }
    VYT_CATCH
}

// Builds one line from spans that share the matrix of the first, which must have one of its own.
// Neighbours of the same appearance go into one range. Unlike the single-span form, this one does
// not read the character offsets.
std::shared_ptr<TextDiv> TextToDivConverter::createDiv(const std::vector<const TextSpan*>& run,
                                                       Matrix& frameMatrix) const {
    VYT_TRY {
        std::shared_ptr<TextLine> line;
        std::shared_ptr<TextDiv> frame = newFrame(line);
        if (run.empty())
            return frame;
        const TextSpan& first = *run.front();
        if (first.GetStyle().continuesPrevious)
            VYT_THROW("No matrix");
        const Matrix runMatrix = first.GetStyle().matrix;
        TextStyle firstStyle = first.GetStyle();
        normaliseSize(firstStyle, runMatrix, true);
        const bool flip = firstStyle.fontSize < 0;
        frameMatrix = flip ? flipped(firstStyle.matrix) : firstStyle.matrix;

        std::shared_ptr<TextRange> previous;
        for (const TextSpan* span : run) {
            const icu::UnicodeString& text = span->GetUnicodeText();
            if (text.isEmpty())
                continue;
            TextStyle style = span->GetStyle();
            // Later spans are measured against the run's matrix too, so a size of 1 gets the same
            // scale back as it does in the first span.
            normaliseSize(style, runMatrix, !style.continuesPrevious);
            // The frame has one matrix, turned or not, so sizes of both signs cannot share it.
            // Empty spans are skipped before this check.
            if (!showsText(style.fontSize) || (style.fontSize < 0) != flip)
                VYT_THROW("Invalid font size %f", static_cast<double>(style.fontSize));
            style.fontSize = std::fabs(style.fontSize);
            std::shared_ptr<TextRange> range = literalRange(text, rangeStyle(style, span->GetPathStyle()));
            if (previous && previous->GetStyleParameters().HasSameAppearance(range->GetStyleParameters())) {
                previous->AppendText(text);
            } else {
                line->AddChild(range);
                previous = range;
            }
        }
        return frame;
    }
    VYT_CATCH
}

void TextToDivConverter::Convert(const Text& text, const Matrix& matrix, std::vector<std::shared_ptr<TextDiv>>& divs,
                                 std::vector<Matrix>& matrices) {
    VYT_TRY {
        LocalResolveContext context(std::shared_ptr<FontManager>(std::shared_ptr<FontManager>(), fontManager));
        TextResolver resolver(&context);
        Frames frames;
        std::vector<Matrix> frameMatrices;
        // Where the text position stands after the previous span, in the
        // space of the frame matrices.
        bool hasEnd = false;
        float endX = 0, endY = 0;
        for (const std::shared_ptr<TextSpan>& span : text.GetSpans()) {
            Matrix frameMatrix;
            std::shared_ptr<TextDiv> resolved = resolver.Resolve(*createDiv(*span, frameMatrix), true);
            // A continuing span keeps its own scale and direction but starts where the last
            // baseline ended.
            if (span->GetStyle().continuesPrevious && hasEnd) {
                frameMatrix.e = endX;
                frameMatrix.f = endY;
            }
            std::shared_ptr<TextRange> last = resolved->GetLastRange();
            // Nothing to show: a span with a matrix of its own still moves the position to its
            // origin, while a continuing one leaves it where it was.
            if (!last) {
                if (!span->GetStyle().continuesPrevious) {
                    frameMatrix.Transform(0, 0, endX, endY);
                    hasEnd = true;
                }
                continue;
            }
            const Baseline baseline = baselineOf(*last, frameMatrix);
            endX = baseline.bx;
            endY = baseline.by;
            hasEnd = true;
            frames.push_back(resolved);
            frameMatrices.push_back(frameMatrix);
        }
        appendPlaced(frames, frameMatrices, matrix, divs, matrices);
    }
    VYT_CATCH
}

bool TextToDivConverter::ConvertAndMerge(const Text& text, const Matrix& matrix,
                                         std::vector<std::shared_ptr<TextDiv>>& divs, std::vector<Matrix>& matrices) {
    try {
        // The pointer is wrapped without ownership, so the context does not delete the font
        // manager, which must outlive this call.
        LocalResolveContext context(std::shared_ptr<FontManager>(std::shared_ptr<FontManager>(), fontManager));
        TextResolver resolver(&context);

        struct Fragment {
            std::shared_ptr<TextDiv> frame;
            Matrix matrix;
        };
        std::vector<Fragment> fragments;
        std::vector<const TextSpan*> run;
        // Lays out the collected spans as one fragment and empties the run. A span with a matrix
        // of its own closes the run before it; the call after the loop closes the last one.
        auto closeRun = [&]() {
            if (run.empty())
                return;
            Fragment fragment;
            std::shared_ptr<TextDiv> div = createDiv(run, fragment.matrix);
            run.clear();
            fragment.frame = resolver.Resolve(*div, true);
            // A run that shows nothing neither merges nor gives a frame.
            if (fragment.frame->GetFirstRange())
                fragments.push_back(fragment);
        };
        for (const std::shared_ptr<TextSpan>& span : text.GetSpans()) {
            if (!span->GetStyle().continuesPrevious)
                closeRun();
            run.push_back(span.get());
        }
        closeRun();

        Frames frames;
        std::vector<Matrix> frameMatrices;
        // The open group: its frame (its first fragment's) with the range
        // that collects merged text and the line that takes merged ranges.
        std::shared_ptr<TextDiv> groupFrame;
        Matrix groupMatrix;
        std::shared_ptr<TextRange> collecting;
        std::shared_ptr<TextLine> groupLine;
        // The range and matrix of the fragment merged last. The gap to the next one is measured
        // from these, because the collecting range takes in more text after it was laid out.
        std::shared_ptr<TextRange> anchor;
        Matrix anchorMatrix;

        auto closeGroup = [&]() {
            if (!groupFrame)
                return;
            // Resolved once more, since merging may have changed the text and the ranges of the
            // frame.
            std::shared_ptr<TextDiv> resolved = resolver.Resolve(*groupFrame, true);
            if (resolved->GetFirstRange()) {
                frames.push_back(resolved);
                frameMatrices.push_back(groupMatrix);
            }
        };
        auto openGroup = [&](const Fragment& fragment) {
            closeGroup();
            groupFrame = fragment.frame;
            groupMatrix = fragment.matrix;
            groupLine = lastTextLine(*fragment.frame);
            collecting = fragment.frame->GetLastRange();
            anchor = collecting;
            anchorMatrix = fragment.matrix;
        };

        for (const Fragment& fragment : fragments) {
            std::shared_ptr<TextLine> line = fragment.frame->GetFirstLine();
            std::shared_ptr<TextRange> candidate = fragment.frame->GetFirstRange();
            const bool oneLine = fragment.frame->GetTotalLineCount() == 1;
            // The group is tested first because the anchor is null until one is open. A fragment
            // of several lines starts its own group, though later fragments may join its last
            // non-empty line.
            if (!groupFrame || !oneLine || !continuesBaseline(*anchor, anchorMatrix, *candidate, fragment.matrix)) {
                openGroup(fragment);
                continue;
            }
            // The candidate's text joins the collecting range; the ranges
            // after it follow in the group's line with their own styles.
            collecting->AppendText(candidate->GetUnicodeText());
            const auto& units = line->GetChildren();
            auto at = std::find(units.begin(), units.end(), std::static_pointer_cast<TextUnit>(candidate));
            if (at != units.end()) {
                for (++at; at != units.end(); ++at)
                    groupLine->AddChild(*at);
            }
            // If ranges followed the candidate, the last of them now stands in the group's line
            // and collects from here on; if not, the old range goes on collecting. The anchor
            // moves on in both cases, even to a candidate that gave just its text.
            std::shared_ptr<TextRange> last = line->GetLastNonEmptyRange();
            if (last != candidate)
                collecting = last;
            anchor = last;
            anchorMatrix = fragment.matrix;
        }
        closeGroup();

        // Last, so that when an earlier step throws and the result is false, the caller's vectors
        // are as they were.
        appendPlaced(frames, frameMatrices, matrix, divs, matrices);
        return true;
    } catch (const std::exception& e) {
        LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        LOG_ERROR("Unknown exception");
    }
    return false;
}

} // namespace ZRN
