/*
 * Fits the text of a div into a justification width and height. ProcessDiv works on clones: it
 * breaks long lines, measures, settles the height, finds one condensing factor for the width,
 * places the lines and hands the result back to the div. A JustificationContext carries the
 * numbers from step to step, and prepareData has to fill it before a height step reads it. Text
 * that is too low is spread; text that is too high goes through ever stronger squeezes, the last
 * of which shrinks the glyphs. Shrunk text that had been wrapped is broken anew in a bounded
 * search over the scales.
 */
#include "imaging/Objects/Text/JustificationProcessor.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

// How close the search must come to the justification height.
constexpr float HeightTolerance = 0.01f;
// Ten halvings narrow a range of scales to 1/1024 of its width, for example 0.5 to 1 down to less
// than 0.0005.
constexpr int MaxBisections = 10;

// Negative, NaN and infinite sizes count as none.
float sizeOrNone(float size) {
    return size > 0 && std::isfinite(size) ? size : 0;
}

// Visits lines in the order in which prepareData records them, so a running count in the visitor
// can index lineSpaces.
template <class Visit>
void forEachLine(const std::vector<std::shared_ptr<TextParagraph>>& paragraphs, Visit visit) {
    for (const std::shared_ptr<TextParagraph>& paragraph : paragraphs) {
        for (const std::shared_ptr<TextLine>& line : paragraph->GetChildren())
            visit(*line);
    }
}

} // namespace

// The div keeps its own paragraphs until SetChildren near the end, because the search clones them
// again for its trials. The count of trials restarts at 0 here and so is a budget per div. At the
// end the box's top edge, relative to the first baseline, gives the baseline position: a top of -8
// puts the first baseline 8 below the edge.
void JustificationProcessor::ProcessDiv(TextDiv& div) {
    VYT_TRY {
        m_div = &div;
        m_justifyWidth = sizeOrNone(div.GetJustifyWidth());
        m_justifyHeight = sizeOrNone(div.GetJustifyHeight());
        m_wrapAll = div.GetWrapAll();
        m_usesJustifyWidth = div.UsesJustifyWidth();
        m_verticalAlignment = div.GetVerticalAlign();
        m_measuringContexts = 0;

        JustificationContext context;
        context.paragraphs = copyParagraphs(div.GetChildren());
        if (m_wrapAll && m_justifyWidth > 0)
            wrapLines(context);
        prepareData(context);
        if (m_justifyHeight > 0)
            processJustificationHeight(context);
        if (m_justifyWidth > 0)
            processJustificationWidth(context);
        applyCalculatedContext(context);

        m_resultRect = context.textRect;
        div.SetChildren(context.paragraphs);
        div.UpdateSizeFromChildren();
        div.SetSize(m_resultRect.Width(), m_resultRect.Height());
        const float top = std::min(m_resultRect.y0, m_resultRect.y1);
        if (top != 0)
            div.SetFirstBaselinePosition(-top);
    }
    VYT_CATCH
}

// Clones the paragraphs so that scaling and wrapping leave the source as it was.
JustificationProcessor::Paragraphs JustificationProcessor::copyParagraphs(const Paragraphs& source) const {
    VYT_TRY {
        Paragraphs copies;
        copies.reserve(source.size());
        for (const std::shared_ptr<TextParagraph>& paragraph : source)
            copies.push_back(std::static_pointer_cast<TextParagraph>(paragraph->Clone(false)));
        if (m_div && m_div->GetSpreadAllButFirst()) {
            // Declared outside the walk, so just the first line of the whole text is exempt from
            // spreading, not the first line of each paragraph.
            bool first = true;
            forEachLine(copies, [&first](TextLine& line) {
                line.SetSpreadAbove(!first);
                first = false;
            });
        }
        return copies;
    }
    VYT_CATCH
}

// Breaks lines wider than the justification width, using the widths the lines have at their
// present scale. After a scale change it therefore has to run again on clones of the unbroken
// text. It sets wrapped, which later decides whether shrunk text is worth breaking anew.
void JustificationProcessor::wrapLines(JustificationContext& context) const {
    VYT_TRY {
        if (!(m_justifyWidth > 0))
            return;
        // Lines before a break do not change, so one walk that goes on from
        // the broken line finds what walking again from the start would.
        for (const std::shared_ptr<TextParagraph>& paragraph : context.paragraphs) {
            // The lines a break has just measured need no measuring again.
            size_t measuredUntil = 0;
            // The bound is read again on each pass, since a break adds lines to the list being
            // walked.
            for (size_t i = 0; i < paragraph->GetChildren().size();) {
                // A shared_ptr of its own keeps the line alive while the paragraph changes its
                // list.
                std::shared_ptr<TextLine> line = paragraph->GetChildren()[i];
                if (!line->GetWrapToWidth() && !m_wrapAll) {
                    ++i;
                    continue;
                }
                if (i >= measuredUntil)
                    line->CalcSize();
                if (line->GetWidth() > m_justifyWidth + TextParagraph::OverflowTolerance) {
                    // All the lines a long line breaks into come at once,
                    // each measured; the heads are checked again below.
                    const size_t added = paragraph->WrapLineRepeatedly(line, m_justifyWidth);
                    // With nothing added the walk moves on, even if the line is still too wide;
                    // staying would loop forever on a line that cannot be broken.
                    if (added > 0) {
                        context.wrapped = true;
                        measuredUntil = i + 1 + added;
                        continue;
                    }
                }
                ++i;
            }
        }
    }
    VYT_CATCH
}

// Measures the lines, stacks the paragraphs and fills the record the height steps read. Line
// spaces, glyph extents and the alignment offset are gathered only with a justification height.
// The scales in the context are left alone, so measureAt can call this before and after applying
// them.
void JustificationProcessor::prepareData(JustificationContext& context) const {
    VYT_TRY {
        const bool height = m_justifyHeight > 0;
        if (height) {
            // Without clearing, a second run would append to the old values and line indexes would
            // no longer match.
            context.lineSpaces.clear();
            context.ascents.clear();
            context.depths.clear();
        }
        // Counted afresh: the search prepares its contexts more than once.
        context.lineCount = 0;
        context.spreadLineCount = 0;
        context.textRect = Rect();
        std::shared_ptr<TextLine> last;
        float baseline = 0, offset = 0;
        bool firstLine = true;
        for (const std::shared_ptr<TextParagraph>& paragraph : context.paragraphs) {
            // Two running positions are kept: baseline adds up line spaces, offset adds up
            // paragraph heights. With spaces of 12, a paragraph that starts at the third line gets
            // 24 as its first baseline.
            float paragraphBaseline = baseline, width = 0, sum = 0;
            bool firstOfParagraph = true;
            for (const std::shared_ptr<TextLine>& line : paragraph->GetChildren()) {
                ++context.lineCount;
                line->CalcSize();
                const float space = line->GetLineSpace();
                if (height) {
                    float ascent = 0, depth = 0;
                    line->GetGlyphExtent(ascent, depth);
                    context.lineSpaces.push_back(space);
                    context.ascents.push_back(ascent);
                    context.depths.push_back(depth);
                }
                if (line->GetSpreadAbove())
                    ++context.spreadLineCount;
                // The first baseline of the text is the origin, so the first line's own space is
                // not added.
                if (firstLine) {
                    if (height)
                        context.firstLineAscent = line->GetMaxAscent();
                    firstLine = false;
                } else {
                    baseline += space;
                }
                if (firstOfParagraph)
                    paragraphBaseline = baseline;
                firstOfParagraph = false;
                width = std::max(width, line->GetWidth());
                sum += line->GetHeight();
                last = line;
            }
            // A paragraph without text takes no room.
            if (!paragraph->GetFirstNonEmptyLine())
                width = sum = 0;
            // The qualified call runs TextUnit's version even if TextParagraph overrides it.
            paragraph->TextUnit::SetPosition(paragraph->GetX(), offset);
            paragraph->SetSize(width, sum);
            paragraph->Arrange(paragraphBaseline);
            context.textRect.Union(paragraph->GetBoundingRect());
            offset += sum;
        }
        if (context.lineCount > 0 && height) {
            // Demands more than one unit of height per step between lines: 13 lines are refused at
            // a height of 12 and accepted at 12.5.
            if (static_cast<float>(context.lineCount - 1) >= m_justifyHeight)
                VYT_THROW("Justification height is too small for the current text.");
            context.textTop = std::min(context.textRect.y0, context.textRect.y1);
            context.lastLineDescent = last->GetMaxDescent();
            // Other alignments leave the offset at 0.
            if (m_verticalAlignment == TextDiv::AlignFirstBaseline)
                context.baselineOffset = context.firstLineAscent;
            else if (m_verticalAlignment == TextDiv::AlignLastBaseline)
                context.baselineOffset = -context.lastLineDescent;
        }
    }
    VYT_CATCH
}

// Finds the smallest common scale for the line spaces at which neighbouring lines' glyphs still
// stand gap apart. The tightest pair decides: with depth 2, ascent 8, gap 1 and space 22 a pair
// needs 11 / 22 = 0.5, and if another needs 0.75, all spaces get 0.75. textHeight becomes the
// first ascent, the last depth and the scaled spaces between.
void JustificationProcessor::calcLineSpaceScale(JustificationContext& context, float gap) const {
    VYT_TRY {
        context.lineSpaceOverflow = false;
        const size_t count = context.lineSpaces.size();
        if (count == 0) {
            context.lineSpaceScale = 1;
            context.textHeight = 0;
            return;
        }
        if (count < 2) {
            // A single line has no space to scale; its height is that of its glyphs.
            context.lineSpaceScale = 1;
            context.textHeight = context.ascents.front() + context.depths.back();
            return;
        }
        context.lineSpaceScale = 0;
        context.textHeight = 0;
        for (size_t i = 1; i < count; ++i) {
            const float space = context.lineSpaces[i];
            // A line without line space cannot be brought closer.
            const float need = space > 0 ? (context.depths[i - 1] + context.ascents[i] + gap) / space : 2;
            // A need above 1 means the pair is already closer than gap allows. The negated test
            // also catches NaN. The loop stops here, so textHeight then holds just the spaces
            // before this pair, and the text scaling step replaces it.
            if (!(need <= 1)) {
                context.lineSpaceScale = 1;
                context.lineSpaceOverflow = true;
                break;
            }
            context.lineSpaceScale = std::max(context.lineSpaceScale, need);
            context.textHeight += space;
        }
        context.textHeight =
            context.ascents.front() + context.depths.back() + context.textHeight * context.lineSpaceScale;
    }
    VYT_CATCH
}

// An exact fit counts as fitted and takes the spreading branch.
bool JustificationProcessor::divIsVerticallyFitted(const JustificationContext& context) const {
    return context.textRect.Height() - m_justifyHeight <= 0;
}

// Tries the mildest remedy first and stops at the first that works. The order matters beyond
// looks: the text scale step reads the textHeight and lineSpaceOverflow that the line space step
// leaves behind. Shrinking makes lines narrower, so for wrapped text the old breaks may come too
// early, and the breaks are searched anew.
void JustificationProcessor::processJustificationHeight(JustificationContext& context) {
    VYT_TRY {
        if (divIsVerticallyFitted(context))
            spreadLinesVertically(context);
        else if (squeezeLinesVerticallyByFirstLastLinesExtraSpace(context))
            return;
        else if (squeezeLinesVerticallyByLineSpaceScale(context))
            return;
        else if (squeezeLinesVerticallyByTextScale(context) && context.wrapped)
            rewrapVerticallyScaledLines(context);
    }
    VYT_CATCH
}

// Shares out the free height. With a justification height of 100, text 70 high and no offset, 30
// are free, so three spreading lines get 10 each. For first-baseline text with an ascent of 8 the
// offset adds 8, because that ascent lies above the measured height.
void JustificationProcessor::spreadLinesVertically(JustificationContext& context) const {
    context.appliedOffset = context.baselineOffset;
    const float free = m_justifyHeight + context.appliedOffset - context.textRect.Height();
    // Without spreading lines, text aligned to the bottom or last baseline gets the whole free
    // height at once; applyCalculatedContext puts it before the first line. Other alignments keep
    // 0 and stay where they are.
    if (context.spreadLineCount > 0)
        context.extraPerLine = free / static_cast<float>(context.spreadLineCount);
    else if (m_verticalAlignment == TextDiv::AlignLastBaseline || m_verticalAlignment == TextDiv::AlignBottom)
        context.extraPerLine = free;
}

// Leaves lines and glyphs as they are and changes at most where the box lies, by way of textTop
// and appliedOffset. True ends the height steps; false passes the text on to line space scaling.
bool JustificationProcessor::squeezeLinesVerticallyByFirstLastLinesExtraSpace(JustificationContext& context) const {
    const float over = context.textRect.Height() - context.baselineOffset - m_justifyHeight;
    if (over <= 0 || context.ascents.empty())
        return false;
    // applyCalculatedContext takes a count of 0 as leave to put extra space before the first line
    // of bottom or last-baseline text. Setting 1 rules that out, also when this method goes on to
    // return false.
    if (context.spreadLineCount == 0)
        context.spreadLineCount = 1;
    // The room between the font's ascent and the first line's real glyphs: a font ascent of 10
    // over glyphs 7 high leaves 3.
    const float firstSpare = context.firstLineAscent - context.ascents.front();
    const float lastSpare = context.lastLineDescent - context.depths.back();
    // Top, middle and bottom alignment have no offset and are handled here. Baseline alignments
    // whose offset happens to be 0 come here too and end in the default branch.
    if (context.baselineOffset == 0) {
        switch (m_verticalAlignment) {
        case TextDiv::AlignTop: {
            if (over <= lastSpare)
                return true;
            const float rest = over - lastSpare;
            if (firstSpare < rest)
                return false;
            context.textTop += rest;
            return true;
        }
        case TextDiv::AlignMiddle:
            if (firstSpare + lastSpare < over)
                return false;
            // Raising textTop lowers the box's top edge towards the first baseline. The excess is
            // split evenly: with 4 too many, the top edge comes down by 2, and as the box is just
            // the justification height tall, its bottom edge goes up by 2.
            context.textTop += over * 0.5f;
            return true;
        case TextDiv::AlignBottom: {
            if (over <= firstSpare)
                return true;
            const float rest = over - firstSpare;
            if (lastSpare < rest)
                return false;
            context.textTop += rest;
            return true;
        }
        default:
            return false;
        }
    }
    if (m_verticalAlignment == TextDiv::AlignFirstBaseline && lastSpare >= over) {
        context.textTop += over;
        context.appliedOffset = context.firstLineAscent;
        return true;
    }
    if (m_verticalAlignment == TextDiv::AlignLastBaseline && firstSpare >= over) {
        context.textTop += over;
        context.appliedOffset = context.lastLineDescent;
        return true;
    }
    return false;
}

// Brings lines closer without touching the glyphs. It starts from the tightest scale that leaves
// one unit between glyphs, then opens the spaces again towards the justification height. Since the
// tightest height has to fit first, the final scale is not below that minimum.
bool JustificationProcessor::squeezeLinesVerticallyByLineSpaceScale(JustificationContext& context) const {
    VYT_TRY {
        calcLineSpaceScale(context, 1.0f);
        if (context.lineSpaceOverflow || context.ascents.empty())
            return false;
        const float firstAscent = context.ascents.front(), lastDepth = context.depths.back();
        float f = 0, d = 0;
        if (m_verticalAlignment == TextDiv::AlignFirstBaseline) {
            // f is the part outside the justified height, d the part inside it that does not
            // scale. For example, with ascent 8, depth 2 and spaces of 48 at scale 0.8, h is 50; a
            // height of 56 gives (56 - 2) * 0.8 / 48 = 0.9, so the spaces grow to 54 and, with the
            // depth, fill 56.
            f = firstAscent;
            d = lastDepth;
        } else if (m_verticalAlignment == TextDiv::AlignLastBaseline) {
            // Mirrored for the last baseline: the last depth hangs below the justified height, and
            // the first ascent is the fixed part inside it.
            f = lastDepth;
            d = firstAscent;
        }
        const float h = context.textHeight - f;
        // Nothing left to scale between the first and the last line.
        if (h > m_justifyHeight || !(h - d > 0))
            return false;
        context.textHeight = h;
        context.lineSpaceScale = (m_justifyHeight - d) * context.lineSpaceScale / (h - d);
        applyVerticalJustificationCoeffs(context);
        context.textTop = -firstAscent;
        if (m_verticalAlignment == TextDiv::AlignFirstBaseline)
            context.appliedOffset = firstAscent;
        else if (m_verticalAlignment == TextDiv::AlignLastBaseline)
            context.appliedOffset = lastDepth;
        return true;
    }
    VYT_CATCH
}

// The last resort: shrinks glyphs and line spaces together and returns true in any case. For a
// single line it relies on the textHeight set by the line space step: glyphs 50 high in a height
// of 40 get a scale of 0.8.
bool JustificationProcessor::squeezeLinesVerticallyByTextScale(JustificationContext& context) const {
    VYT_TRY {
        const float firstAscent = context.ascents.empty() ? 0 : context.ascents.front();
        const float lastDepth = context.depths.empty() ? 0 : context.depths.back();
        if (context.lineCount > 1) {
            // The gap is enlarged by about as much as the text will shrink, so that roughly one
            // unit is left: 120 into 100 asks for a gap of 1.2, which becomes about 1 after
            // scaling.
            if (!context.lineSpaceOverflow)
                calcLineSpaceScale(context, context.textHeight / m_justifyHeight);
            if (context.lineSpaceOverflow) {
                // Some pair of lines cannot come closer, so the spaces keep their proportion to
                // the glyphs and shrink with the text scale alone.
                context.lineSpaceScale = 1;
                context.textHeight = context.textRect.Height() - context.firstLineAscent - context.lastLineDescent +
                                     firstAscent + lastDepth;
            }
        }
        if (m_verticalAlignment == TextDiv::AlignFirstBaseline)
            context.textHeight -= firstAscent;
        else if (m_verticalAlignment == TextDiv::AlignLastBaseline)
            context.textHeight -= lastDepth;
        // Ranges without text have no height to scale.
        if (context.textHeight > 0)
            context.textScale = m_justifyHeight / context.textHeight;
        const float a = context.textScale * firstAscent;
        if (m_verticalAlignment == TextDiv::AlignFirstBaseline)
            context.appliedOffset = a;
        else if (m_verticalAlignment == TextDiv::AlignLastBaseline)
            context.appliedOffset = context.textScale * lastDepth;
        context.textTop = -a;
        applyVerticalJustificationCoeffs(context);
        return true;
    }
    VYT_CATCH
}

// Writes the context's scales into the lines and their ranges. Line spaces are computed from the
// recorded values, but range parameters are multiplied in place, so a second run on the same
// paragraphs would scale the ranges twice. prepareData must have recorded the spaces of these very
// lines first.
void JustificationProcessor::applyVerticalJustificationCoeffs(JustificationContext& context) const {
    VYT_TRY {
        const float factor = context.lineSpaceScale * context.textScale;
        const bool scaleText = std::fabs(context.textScale - 1) > 1e-5f;
        size_t i = 0;
        forEachLine(context.paragraphs, [&](TextLine& line) {
            if (i < context.lineSpaces.size())
                line.SetLineSpace(context.lineSpaces[i] * factor);
            ++i;
            const float lineSpace = line.GetLineSpace();
            for (const std::shared_ptr<TextUnit>& child : line.GetChildren()) {
                if (TextRange* range = dynamic_cast<TextRange*>(child.get())) {
                    TextStyleParameters& params = range->GetStyleParameters();
                    // A range's own line space is capped at that of its line.
                    params.lineSpace = std::min(params.lineSpace * factor, lineSpace);
                    if (scaleText) {
                        params.verticalScale *= context.textScale;
                        params.horizontalScale *= context.textScale;
                    }
                } else if (TextServiceSpan* span = dynamic_cast<TextServiceSpan*>(child.get())) {
                    // These spans are set to 0 instead of being scaled with the text.
                    if (span->GetKind() == TextServiceSpan::KindShift ||
                        span->GetKind() == TextServiceSpan::KindSizeShift)
                        span->SetValue(0);
                }
            }
            // Scaled ranges make the line narrower: later steps go by its width.
            line.CalcSize();
        });
        context.condenseDone = false;
    }
    VYT_CATCH
}

// Starts a trial from the div's own paragraphs, which have neither the breaks nor the scales of
// earlier attempts. Once the budget is spent it returns false and leaves the context as it was;
// this bounds the recursion in fitCoeffs.
bool JustificationProcessor::newMeasuringContext(JustificationContext& context) {
    VYT_TRY {
        if (m_measuringContexts >= MaxMeasuringContexts)
            return false;
        ++m_measuringContexts;
        context = JustificationContext();
        context.measureOnly = true;
        context.paragraphs = copyParagraphs(m_div->GetChildren());
        return true;
    }
    VYT_CATCH
}

// Lays out the unbroken text at the given scales. The first prepareData records the line spaces
// the scales are applied to; wrapping then sees the scaled widths; the second records the lines
// that result, so NaturalHeight and LineCount speak for the broken text. A call with unusable
// scales still uses up a trial, as the context is made first.
bool JustificationProcessor::measureAt(JustificationContext& context, float lineSpaceScale, float textScale) {
    VYT_TRY {
        if (!newMeasuringContext(context) || !(lineSpaceScale > 0) || !(textScale > 0) ||
            !std::isfinite(lineSpaceScale * textScale))
            return false;
        prepareData(context);
        context.lineSpaceScale = lineSpaceScale;
        context.textScale = textScale;
        applyVerticalJustificationCoeffs(context);
        wrapLines(context);
        prepareData(context);
        return true;
    }
    VYT_CATCH
}

// Turns a trial into a final context. The clones already carry their scales, so the new context
// starts with both at 1 and the height steps make up whatever difference is left. Its wrapped flag
// is false, which keeps processJustificationHeight from starting the search again, and measureOnly
// is false, so the width step and the final box follow.
void JustificationProcessor::settle(const Paragraphs& paragraphs, JustificationContext& out) {
    VYT_TRY {
        JustificationContext context;
        context.paragraphs.reserve(paragraphs.size());
        for (const std::shared_ptr<TextParagraph>& paragraph : paragraphs)
            context.paragraphs.push_back(std::static_pointer_cast<TextParagraph>(paragraph->Clone(false)));
        prepareData(context);
        applyVerticalJustificationCoeffs(context);
        processJustificationHeight(context);
        out = context;
    }
    VYT_CATCH
}

// Looks for scales at which freshly broken lines fill the height. One end of the search uses the
// scales found for the wrapped text, the other those the unbroken text would need. If a trial or
// the search fails, the context keeps its scaled text with the old breaks.
void JustificationProcessor::rewrapVerticallyScaledLines(JustificationContext& context) {
    VYT_TRY {
        JustificationContext before, q, p, result;
        bool found = false;
        if (newMeasuringContext(before)) {
            // This text is not wrapped, so the call below cannot come back into this method.
            prepareData(before);
            processJustificationHeight(before);
            found = measureAt(q, context.lineSpaceScale, context.textScale) &&
                    measureAt(p, before.lineSpaceScale, before.textScale) && fitCoeffs(q, p, result);
        }
        if (!found) {
            LOG_TRACE("Can't fitCoeefs");
            return;
        }
        context = result;
    }
    VYT_CATCH
}

// Searches between two layouts whose heights lie on either side of the justification height, in
// either order, with a small tolerance; otherwise it returns false at once. With equal line counts
// it halves the range of scales. With unequal counts the height may jump where a break changes, so
// it tries smaller ranges by recursion.
bool JustificationProcessor::fitCoeffs(const JustificationContext& c1, const JustificationContext& c2,
                                       JustificationContext& out) {
    VYT_TRY {
        const float j = m_justifyHeight;
        const float h1 = c1.NaturalHeight(), h2 = c2.NaturalHeight();
        if (!((h1 >= j - HeightTolerance && h2 <= j + HeightTolerance) ||
              (h1 <= j + HeightTolerance && h2 >= j - HeightTolerance)))
            return false;
        if (c1.LineCount() == c2.LineCount()) {
            JustificationContext low = h1 < h2 ? c1 : c2;
            JustificationContext high = h1 < h2 ? c2 : c1;
            for (int attempt = 0; attempt < MaxBisections; ++attempt) {
                JustificationContext m;
                const float textScale = (low.textScale + high.textScale) * 0.5f;
                // The midpoint is taken of the total spacing factor, not of lineSpaceScale itself.
                // With text scales 0.5 and 1 and line space scales 0.8 and 1, the text scale is
                // 0.75, the total (0.4 + 1) / 2 = 0.7, and the line space scale 0.7 / 0.75, about
                // 0.933.
                const float lineSpaceScale =
                    (low.lineSpaceScale * low.textScale + high.lineSpaceScale * high.textScale) * 0.5f / textScale;
                if (!measureAt(m, lineSpaceScale, textScale))
                    return false;
                const float h = m.NaturalHeight();
                if (std::fabs(h - j) < HeightTolerance) {
                    settle(m.paragraphs, out);
                    return true;
                }
                if (h < j) {
                    // The breaks differ from those of the upper end, so halving no longer applies;
                    // the pair still encloses the height and goes to the branch for unequal
                    // counts.
                    if (m.LineCount() != high.LineCount())
                        return fitCoeffs(m, high, out);
                    low = m;
                } else {
                    if (m.LineCount() != low.LineCount())
                        return fitCoeffs(low, m, out);
                    high = m;
                }
            }
            return false;
        }
        const float s1 = c1.lineSpaceScale * c1.textScale, s2 = c2.lineSpaceScale * c2.textScale;
        if (std::fabs(s1 - s2) > 1e-4f) {
            // m1 lies two thirds of the way from c1 to c2, m2 one third. The ranges c1 to m1 and
            // m2 to c2 overlap in the middle; the second is tried when the first fails. When the
            // total factors differ by no more than 0.0001, the jump has been pinned down and c1 is
            // settled instead.
            JustificationContext m1;
            float lineSpaceScale = (c1.lineSpaceScale + 2 * c2.lineSpaceScale) / 3;
            if (!measureAt(m1, lineSpaceScale, (s1 + 2 * s2) / 3 / lineSpaceScale))
                return false;
            if (fitCoeffs(c1, m1, out))
                return true;
            JustificationContext m2;
            lineSpaceScale = (c2.lineSpaceScale + 2 * c1.lineSpaceScale) / 3;
            if (!measureAt(m2, lineSpaceScale, (2 * s1 + s2) / 3 / lineSpaceScale))
                return false;
            return fitCoeffs(m2, c2, out);
        }
        settle(c1.paragraphs, out);
        return true;
    }
    VYT_CATCH
}

// The narrowest demand sets one factor for the whole text, so lines are condensed alike: 0.9, 1
// and 0.8 give 0.8. Starting from 1 keeps text from being widened. applyCalculatedContext hands
// the factor to Wrap.
void JustificationProcessor::processJustificationWidth(JustificationContext& context) const {
    VYT_TRY {
        if (context.condenseDone || context.measureOnly)
            return;
        float coefficient = 1;
        forEachLine(context.paragraphs, [&](TextLine& line) {
            const float value = line.CalcCondenseCoef(m_justifyWidth);
            if (value > 0 && std::isfinite(value))
                coefficient = std::min(coefficient, value);
        });
        context.condenseCoef = coefficient;
        context.condenseDone = true;
    }
    VYT_CATCH
}

// Places the lines for good in two passes per paragraph: the first sets baselines and finds the
// widest line, the second fits lines to a target width that may depend on it. baseline and
// maxWidth run on across paragraphs, so a later paragraph also counts the widest line before it.
void JustificationProcessor::applyCalculatedContext(JustificationContext& context) const {
    VYT_TRY {
        bool spreadFirst = context.spreadLineCount == 0 && (m_verticalAlignment == TextDiv::AlignLastBaseline ||
                                                             m_verticalAlignment == TextDiv::AlignBottom);
        std::vector<int> marks;
        for (const std::shared_ptr<TextParagraph>& paragraph : context.paragraphs)
            paragraph->CollectMarks(marks);
        std::sort(marks.begin(), marks.end());
        marks.erase(std::unique(marks.begin(), marks.end()), marks.end());

        float baseline = 0, maxWidth = 0, offset = 0;
        bool firstLine = true;
        for (const std::shared_ptr<TextParagraph>& paragraph : context.paragraphs) {
            const std::vector<std::shared_ptr<TextLine>>& lines = paragraph->GetChildren();
            bool hasFill = false;
            for (const std::shared_ptr<TextLine>& line : lines) {
                if (!line->GetJustifyByLetters() && line->HasFillSpans())
                    hasFill = true;
                if (!firstLine)
                    baseline += line->GetLineSpace();
                firstLine = false;
                // spreadFirst is cleared after one use, so the free height goes in once, before
                // the first line.
                if (m_justifyHeight > 0 && (line->GetSpreadAbove() || spreadFirst)) {
                    spreadFirst = false;
                    baseline += context.extraPerLine;
                }
                line->ArrangeVertically(baseline);
                maxWidth = std::max(maxWidth, line->GetWidth());
            }
            // Each line is fitted once, to its own width; the paragraph then
            // only aligns them.
            float paragraphWidth = 0, height = 0;
            for (const std::shared_ptr<TextLine>& line : lines) {
                // Picks the width to fill. With a justification width of 200 and a widest line of
                // 150, a line with fill spans gets 150 unless the div asks for the justification
                // width. Without a justification width the widest line so far is the target.
                float target = m_justifyWidth;
                if (hasFill && !m_usesJustifyWidth && m_justifyWidth > 0 && line->HasFillSpans())
                    target = std::min(maxWidth, m_justifyWidth);
                if (!(target > 0))
                    target = maxWidth;
                line->Wrap(target, 0, context.condenseCoef);
                paragraphWidth = std::max(paragraphWidth, std::max(target, line->GetLayoutWidth()));
                height += line->GetHeight();
            }
            // The same rule as in prepareData, so that empty paragraphs do not shift those after
            // them.
            if (!paragraph->GetFirstNonEmptyLine())
                paragraphWidth = height = 0;
            paragraph->SetSize(paragraphWidth, height);
            paragraph->TextUnit::SetPosition(paragraph->GetX(), offset);
            paragraph->AlignLines();
            for (int id : marks) {
                std::shared_ptr<TextRange> anchor;
                // The anchor may stand in another paragraph; the first paragraph that has the mark
                // supplies it. This comes after AlignLines, which would otherwise place the lines
                // last.
                for (const std::shared_ptr<TextParagraph>& other : context.paragraphs) {
                    if ((anchor = other->FindMarkRange(id)))
                        break;
                }
                if (anchor)
                    paragraph->AlignToMark(id, anchor->GetX(), m_justifyWidth);
            }
            offset += height;
        }

        context.textRect = Rect();
        if (!context.measureOnly) {
            for (const std::shared_ptr<TextParagraph>& paragraph : context.paragraphs)
                context.textRect.Union(paragraph->GetBoundingRect());
        }
        // Without text there is nothing to fit into the box.
        if (m_justifyHeight > 0 && !context.textRect.IsEmpty()) {
            // Width and left edge are read before the rectangle is replaced. Just the vertical
            // extent comes from the height steps: a top of -8, an offset of 8 and a height of 100
            // give a box from -8 to 100, that is 100 below the first baseline.
            const float width = context.textRect.Width();
            const float x = std::min(context.textRect.x0, context.textRect.x1);
            context.textRect = Rect(x, context.textTop, x + width, context.textTop + context.appliedOffset + m_justifyHeight);
        }
    }
    VYT_CATCH
}

} // namespace ZRN
