/*
 * Measures, fits and places one line of text held as an ordered list of units, of which only
 * ranges carry width and text. The order of calls matters: CalcSize sets the width that Wrap
 * compares with its target, Wrap changes the ranges or gives room to fill points, and Arrange then
 * turns range widths, tabs, kerning and span values into positions. Measuring, condensing and
 * arranging each walk the list with the same tab and kerning rules, so a change to one has to be
 * made in the others. AlignToMark works on positions already arranged, and the split methods hand
 * trailing units to new lines that still need measuring and arranging.
 */
#include "imaging/Objects/Text/TextLine.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"

#include <algorithm>

namespace ZRN {

namespace {

// Lines closer to their width than this are left as they are.
constexpr float WidthTolerance = 0.01f;

// Null for a unit that is not a range, which is how the loops below skip spans. The pointer owns
// nothing and is good only while the child list or another owner keeps the unit alive.
TextRange* asRange(const std::shared_ptr<TextUnit>& unit) {
    return dynamic_cast<TextRange*>(unit.get());
}

// Service spans come in several kinds; one that is not a fill point gives null here, just like a
// unit of another type.
TextServiceSpan* asFillSpan(const std::shared_ptr<TextUnit>& unit) {
    TextServiceSpan* span = dynamic_cast<TextServiceSpan*>(unit.get());
    return span && span->GetKind() == TextServiceSpan::KindFill ? span : nullptr;
}

// The extra space before a range's first unit.
float kernOf(const TextRange& range) {
    // Kerning is a fraction of the font size and narrows with the horizontal scale: 0.05 at size
    // 20 and scale 0.5 gives 0.05 * 20 * 0.5 = 0.5. Measuring and arranging both add this before
    // the range, so the two agree on where the line ends.
    const TextStyleParameters& params = range.GetStyleParameters();
    return params.kerning * params.fontSize * params.horizontalScale;
}

} // namespace

std::shared_ptr<TextLine> TextLine::Create() {
    VYT_TRY {
        return std::make_shared<TextLine>();
    }
    VYT_CATCH
}

void TextLine::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        applyContainer(*this, m_children, processor);
    }
    VYT_CATCH
}

// The copy is filled through copyContentFrom, so share reaches the children by way of the clone
// functor.
std::shared_ptr<BaseObject> TextLine::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextLine> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source that is not a line still hands over its TextUnit part, and this line's own fields and
// children then stay as they were. Otherwise the old children are replaced, one clone for each
// child of the source in the same order.
void TextLine::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextLine* other = dynamic_cast<const TextLine*>(source);
        if (!other)
            return;
        copyFieldsFrom(*other);
        m_children.resize(other->m_children.size());
        std::transform(other->m_children.begin(), other->m_children.end(), m_children.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

// Used both for full copies and by CreateSibling. A field added to the class must be added here
// too, or clones and lines made by splitting would fall back to its default.
void TextLine::copyFieldsFrom(const TextLine& other) {
    m_justifyByLetters = other.m_justifyByLetters;
    m_justifyByScale = other.m_justifyByScale;
    m_spreadAbove = other.m_spreadAbove;
    m_wrapToWidth = other.m_wrapToWidth;
    m_justifyByWords = other.m_justifyByWords;
    m_baseline = other.m_baseline;
    m_alignment = other.m_alignment;
    m_lineSpace = other.m_lineSpace;
    m_justifiedWidth = other.m_justifiedWidth;
}

void TextLine::AddChild(const std::shared_ptr<TextUnit>& child) {
    VYT_TRY {
        m_children.push_back(child);
    }
    VYT_CATCH
}

// The children hold absolute positions, so they are moved by the difference between the new and
// the old position. That difference has to be taken before the base class overwrites m_x and m_y.
void TextLine::SetPosition(float x, float y) {
    VYT_TRY {
        float dx = x - m_x, dy = y - m_y;
        for (const std::shared_ptr<TextUnit>& child : m_children)
            child->Move(dx, dy);
        TextUnit::SetPosition(x, y);
    }
    VYT_CATCH
}

void TextLine::Move(float dx, float dy) {
    VYT_TRY {
        moveWithChildren(m_children, dx, dy);
    }
    VYT_CATCH
}

Rect TextLine::GetBoundingRect() const {
    VYT_TRY {
        Rect rect = TextUnit::GetBoundingRect();
        if (m_justifiedWidth > 0)
            rect.x1 = rect.x0 + m_justifiedWidth;
        return rect;
    }
    VYT_CATCH
}

// Measuring again rewrites m_width but leaves m_justifiedWidth alone, so a line stretched through
// fill points keeps reporting the stretched width here and in GetBoundingRect.
float TextLine::GetLayoutWidth() const {
    return m_justifiedWidth > 0 ? m_justifiedWidth : m_width;
}

void TextLine::CalcSize() {
    VYT_TRY {
        sumRanges(true);
    }
    VYT_CATCH
}

// For use when the range sizes are already right, or were changed on purpose and must not be
// measured afresh.
void TextLine::CalcSizeFromRanges() {
    VYT_TRY {
        sumRanges(false);
    }
    VYT_CATCH
}

void TextLine::sumRanges(bool measure) {
    VYT_TRY {
        m_width = 0;
        m_height = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            // Spans add nothing to the sum, so room given to a fill point does not show in the
            // measured width.
            TextRange* range = asRange(child);
            if (!range)
                continue;
            // The range must be measured before its width and height are read below.
            if (measure)
                range->CalcSize();
            const TextStyleParameters& params = range->GetStyleParameters();
            // The tab acts before the range's own width is added. At width 30, a tab at 50 and a
            // range 20 wide with a kern of 1 give 50 + 21 = 71; a tab at 10 has already been
            // passed and changes nothing. A tab at 0 drops the width gathered so far.
            if (params.hasTab) {
                if (params.tabPosition == 0)
                    m_width = 0;
                else if (params.tabPosition > m_width)
                    m_width = params.tabPosition;
            }
            m_width += range->GetWidth() + kernOf(*range);
            m_height = std::max(m_height, range->GetHeight());
        }
    }
    VYT_CATCH
}

// Only the text after the last tab stop can shrink the line's end, since the stop itself stays
// put. A range 30 wide, a tab at 40 and a range 80 wide end at 120; for a limit of 100 the factor
// is (100 - 40) / (120 - 40) = 0.75, and 40 + 80 * 0.75 = 100. A line that already ends within the
// limit gives 1.
float TextLine::CalcCondenseCoef(float limit) const {
    VYT_TRY {
        // Each segment starts where a tab at 0 overprints the line from its
        // start again; its stops are the tabs inside it.
        struct Segment {
            std::vector<float> stops;
            float end = 0;
        };
        std::vector<Segment> segments(1);
        float position = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (!range)
                continue;
            const TextStyleParameters& params = range->GetStyleParameters();
            const float tab = params.tabPosition;
            // With a limit above 0, a tab at or beyond it is ignored, because no text could follow
            // it inside the limit. Wrap switches off the same tabs when it condenses.
            if (params.hasTab && (limit <= 0 || limit > tab)) {
                if (position <= tab) {
                    position = tab;
                } else if (tab <= 0) {
                    // The finished pass keeps its own end and stops, and counting starts again
                    // from 0 for the text printed over it.
                    segments.back().end = position;
                    segments.emplace_back();
                    position = 0;
                }
                segments.back().stops.push_back(tab);
            }
            position += range->GetWidth() + kernOf(*range);
        }
        segments.back().end = position;
        const Segment* longest = &segments.front();
        for (const Segment& segment : segments) {
            // The segment reaching furthest decides the factor for the whole line; on a tie the
            // earlier one is kept.
            if (segment.end > longest->end)
                longest = &segment;
        }
        float stop = longest->stops.empty() ? 0 : longest->stops.back();
        if (longest->end - stop > limit - stop)
            return (limit - stop) / (longest->end - stop);
        return 1;
    }
    VYT_CATCH
}

// Compares the target with m_width, so the line must have been measured first. Apart from the fill
// points, the stretching modes alter the ranges themselves, so what they did stays in the ranges'
// state after this call.
void TextLine::Wrap(float width, float /*height*/, float coefficient) {
    VYT_TRY {
        // A width not above 0 would condense by 0 or mirror the text.
        if (m_children.empty() || !(width > 0))
            return;
        if (width < m_width) {
            // With scaling switched on, the factor comes from the caller and is used as given;
            // otherwise the line works out its own from its tabs.
            float factor = m_justifyByScale ? coefficient : CalcCondenseCoef(width);
            for (const std::shared_ptr<TextUnit>& child : m_children) {
                TextRange* range = asRange(child);
                if (!range)
                    continue;
                TextStyleParameters& params = range->GetStyleParameters();
                // A stop at or past the new width would push its range out of the line. The flag
                // is cleared in the range's own style, so later measuring and arranging ignore the
                // tab as well.
                if (params.hasTab && params.tabPosition >= width)
                    params.hasTab = false;
                range->ScaleHorizontally(factor);
            }
            // The target is stored as the width without measuring the shrunken ranges again.
            m_width = width;
            return;
        }
        if (m_width >= width - WidthTolerance)
            return;
        const float missing = width - m_width;
        if (m_justifyByLetters) {
            // Only ranges with text count towards the share: 12 missing over three such ranges
            // gives 4 to each. A line without text is left as it is, which also avoids dividing by
            // zero.
            int count = CountNonEmptyRanges();
            if (count == 0)
                return;
            for (const std::shared_ptr<TextUnit>& child : m_children) {
                if (TextRange* range = asRange(child))
                    range->DistributeToLetters(missing / static_cast<float>(count));
            }
            m_width = width;
        } else if (m_justifyByScale) {
            for (const std::shared_ptr<TextUnit>& child : m_children) {
                if (TextRange* range = asRange(child))
                    range->ScaleHorizontally(coefficient);
            }
            // The coefficient is the caller's and need not hit the target exactly, so the width is
            // measured here instead of being set to it.
            CalcSize();
        } else if (m_justifyByWords) {
            // The room is shared by range, not by space: with 12 missing and two ranges that
            // contain spaces, each gets 6 however many spaces it holds. Without any space the line
            // keeps its width.
            int count = 0;
            for (const std::shared_ptr<TextUnit>& child : m_children) {
                TextRange* range = asRange(child);
                if (range && range->HasSpace())
                    ++count;
            }
            if (count == 0)
                return;
            const float extra = missing / static_cast<float>(count);
            float x = 0;
            for (const std::shared_ptr<TextUnit>& child : m_children) {
                TextRange* range = asRange(child);
                if (!range)
                    continue;
                // The range before may have grown over this one's start, so it is pushed right to
                // where that one now ends. A range already further right, after a tab for
                // instance, stays put.
                if (range->GetX() < x)
                    range->SetPosition(x, range->GetY());
                range->DistributeToSpaces(extra);
                x = range->GetX() + range->GetWidth();
            }
            // Measuring brings the height and the range sizes up to date; the width it finds is
            // then replaced by the target.
            CalcSize();
            m_width = width;
        } else if (HasFillSpans()) {
            // The first fill point of each run not broken by a range.
            std::vector<TextServiceSpan*> taken;
            bool inRun = false;
            for (const std::shared_ptr<TextUnit>& child : m_children) {
                if (TextServiceSpan* span = asFillSpan(child)) {
                    // Neighbouring fill points count as one gap, even with other spans between
                    // them; only a range ends the run. With 30 missing and two runs, the first
                    // fill point of each gets 15.
                    if (!inRun)
                        taken.push_back(span);
                    inRun = true;
                } else if (asRange(child)) {
                    inRun = false;
                }
            }
            for (TextServiceSpan* span : taken)
                span->SetValue(missing / static_cast<float>(taken.size()));
            m_width = width;
            // Setting this is what makes the layout width and bounding rectangle show the stretch,
            // since the ranges themselves have not changed.
            m_justifiedWidth = width;
        }
    }
    VYT_CATCH
}

// The two passes are independent: each sets one coordinate of the ranges and passes the other
// through unchanged.
void TextLine::Arrange(float& baseline) {
    VYT_TRY {
        ArrangeHorizontally();
        ArrangeVertically(baseline);
    }
    VYT_CATCH
}

void TextLine::ArrangeHorizontally() {
    VYT_TRY {
        // A fill point's room pushes the next range in this pass only: the
        // paragraph arranges each line more than once.
        float x = 0, pending = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            // Here x is measured from the line's start and m_x is added only on placing, so tab
            // positions are relative to the line.
            if (TextRange* range = asRange(child)) {
                const TextStyleParameters& params = range->GetStyleParameters();
                if (params.hasTab) {
                    // Room from a fill point is added to the tab position, not to the text's end:
                    // with the text at 30, room of 10 and a tab at 50, the range starts at 60. The
                    // line's start is taken up again only when this sum is exactly 0.
                    float tab = pending + params.tabPosition;
                    if (tab == 0)
                        x = 0;
                    else if (tab > x)
                        x = tab;
                } else if (pending > 0) {
                    x += pending;
                }
                float kern = kernOf(*range);
                range->SetPosition(m_x + x + kern, range->GetY());
                pending = 0;
                x += range->GetWidth() + kern;
            } else if (TextServiceSpan* span = asFillSpan(child)) {
                // The value replaces any pending room rather than adding to it, and a value of 0
                // is passed over. The unused fill points of a run therefore don't wipe out the
                // room given to its first one.
                if (span->GetValue() > 0)
                    pending = span->GetValue();
            }
        }
    }
    VYT_CATCH
}

// Shifts add up along the line. From a baseline of 100, a shift of -4 puts the next range at 96
// and a later shift of 4 brings the following one back to 100. The total shift, trailing spans
// included, goes back to the caller, but only if a range with text was placed.
void TextLine::ArrangeVertically(float& baseline) {
    VYT_TRY {
        float offset = 0, shift = 0;
        bool placed = false;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            if (TextRange* range = asRange(child)) {
                // An empty range keeps its old vertical position and does not count as placed.
                if (range->IsEmpty())
                    continue;
                range->SetPosition(range->GetX(), baseline + offset);
                placed = true;
            } else if (TextServiceSpan* span = dynamic_cast<TextServiceSpan*>(child.get())) {
                if (span->GetKind() == TextServiceSpan::KindShift ||
                    span->GetKind() == TextServiceSpan::KindSizeShift) {
                    shift += span->GetValue();
                    offset = shift;
                }
            }
        }
        if (placed)
            baseline += offset;
        m_baseline = baseline;
    }
    VYT_CATCH
}

// The range is broken before any child is moved, so when it yields no tail this line keeps its
// list of children. The new line has this line's size and position until it is measured and
// arranged.
std::shared_ptr<TextLine> TextLine::SplitAt(const TextRange* range, int index, bool dropBreakChar) {
    VYT_TRY {
        auto found = std::find_if(m_children.begin(), m_children.end(),
                                  [range](const std::shared_ptr<TextUnit>& child) { return child.get() == range; });
        if (!range || found == m_children.end())
            return std::shared_ptr<TextLine>();
        std::shared_ptr<TextRange> tail = asRange(*found)->Break(index, dropBreakChar);
        if (!tail)
            return std::shared_ptr<TextLine>();
        // The new line takes this line's settings and the children that
        // follow; only the broken range's tail is new.
        std::shared_ptr<TextLine> line = CreateSibling();
        line->m_children.reserve(static_cast<size_t>(m_children.end() - found));
        line->m_children.push_back(tail);
        line->m_children.insert(line->m_children.end(), found + 1, m_children.end());
        // The head keeps no room for the children it gave away.
        m_children.erase(found + 1, m_children.end());
        m_children.shrink_to_fit();
        return line;
    }
    VYT_CATCH
}

// The children are moved out first and dealt back one by one, to this line until the first cut and
// then to the newest line. The cuts must be sorted by child and then by index, as they are read in
// a single forward pass.
std::vector<std::shared_ptr<TextLine>> TextLine::SplitAtAll(const std::vector<std::pair<size_t, int>>& cuts) {
    VYT_TRY {
        std::vector<std::shared_ptr<TextLine>> lines;
        std::vector<std::shared_ptr<TextUnit>> children;
        children.swap(m_children);
        std::vector<std::shared_ptr<TextUnit>>* current = &m_children;
        size_t next = 0;
        for (size_t j = 0; j < children.size(); ++j) {
            TextRange* range = next < cuts.size() && cuts[next].first == j ? asRange(children[j]) : nullptr;
            if (!range) {
                // Cuts naming a child that is not a range are dropped here; left in place, they
                // would block every later cut.
                while (next < cuts.size() && cuts[next].first <= j)
                    ++next;
                current->push_back(children[j]);
                continue;
            }
            // All cuts in one range are handled together. For "ab cd ef" with cuts at 2 and 5, the
            // range keeps "ab" and the slices from 3 to 5 and from 6 to 8 become "cd" and "ef",
            // the units at 2 and 5 being dropped.
            std::vector<int> at;
            while (next < cuts.size() && cuts[next].first == j)
                at.push_back(cuts[next++].second);
            // Taken before the range is truncated, as the last slice runs to the original end.
            const int length = range->GetUnicodeText().length();
            // The later parts are copied before the range gives up its tail.
            std::vector<std::shared_ptr<TextRange>> parts;
            parts.reserve(at.size());
            for (size_t k = 0; k < at.size(); ++k)
                parts.push_back(range->Slice(at[k] + 1, k + 1 < at.size() ? at[k + 1] : length));
            range->Truncate(at.front());
            current->push_back(children[j]);
            for (const std::shared_ptr<TextRange>& part : parts) {
                lines.push_back(CreateSibling());
                // The pointer outlives growth of the vector, which moves the shared pointers and
                // not the lines they own. Children after the broken range follow its last part
                // into this line.
                current = &lines.back()->m_children;
                current->push_back(part);
            }
        }
        return lines;
    }
    VYT_CATCH
}

// The base class's copy is called by name because the line's own copyContentFrom would clone the
// children too.
std::shared_ptr<TextLine> TextLine::CreateSibling() const {
    VYT_TRY {
        std::shared_ptr<TextLine> line = Create();
        line->TextUnit::copyContentFrom(this, false);
        line->copyFieldsFrom(*this);
        return line;
    }
    VYT_CATCH
}

// Wrap divides by this count and relies on it being 0 for a line without text.
int TextLine::CountNonEmptyRanges() const {
    auto hasText = [](const std::shared_ptr<TextUnit>& child) {
        TextRange* range = asRange(child);
        return range && !range->IsEmpty();
    };
    return static_cast<int>(std::count_if(m_children.begin(), m_children.end(), hasText));
}

bool TextLine::HasFillSpans() const {
    return std::any_of(m_children.begin(), m_children.end(),
                       [](const std::shared_ptr<TextUnit>& child) { return asFillSpan(child) != nullptr; });
}

std::shared_ptr<TextRange> TextLine::GetFirstNonEmptyRange() const {
    for (const std::shared_ptr<TextUnit>& child : m_children) {
        TextRange* range = asRange(child);
        if (range && !range->IsEmpty())
            return std::static_pointer_cast<TextRange>(child);
    }
    return std::shared_ptr<TextRange>();
}

std::shared_ptr<TextRange> TextLine::GetLastNonEmptyRange() const {
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        TextRange* range = asRange(*it);
        if (range && !range->IsEmpty())
            return std::static_pointer_cast<TextRange>(*it);
    }
    return std::shared_ptr<TextRange>();
}

// The search steps back before it looks, so the given range is not a candidate itself. The first
// child and a range that is not in this line both give null.
std::shared_ptr<TextRange> TextLine::GetPreviousNonEmptyRange(const TextRange* range) const {
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [range](const std::shared_ptr<TextUnit>& child) { return child.get() == range; });
    while (found != m_children.begin() && found != m_children.end()) {
        --found;
        TextRange* previous = asRange(*found);
        if (previous && !previous->IsEmpty())
            return std::static_pointer_cast<TextRange>(*found);
    }
    return std::shared_ptr<TextRange>();
}

// Empty ranges count here, unlike in the ascent and descent methods, so a line without text still
// takes its spacing from the style of its ranges.
float TextLine::GetLineSpace() const {
    VYT_TRY {
        if (m_lineSpace != 0)
            return m_lineSpace;
        float space = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            if (TextRange* range = asRange(child))
                space = std::max(space, range->GetTextLineSpace(false));
        }
        return space;
    }
    VYT_CATCH
}

float TextLine::GetMaxAscent() const {
    VYT_TRY {
        float ascent = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (range && !range->IsEmpty())
                ascent = std::max(ascent, range->GetAscent());
        }
        return ascent;
    }
    VYT_CATCH
}

// Starts from 0 and takes the minimum, so the result is at most 0, and is 0 when no range with
// text reaches below the baseline.
float TextLine::GetMaxDescent() const {
    VYT_TRY {
        float descent = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (range && !range->IsEmpty())
                descent = std::min(descent, range->GetDescent());
        }
        return descent;
    }
    VYT_CATCH
}

float TextLine::GetFirstLineAscent() const {
    VYT_TRY {
        float ascent = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (!range || range->IsEmpty())
                continue;
            // The descent is negative, so adding it takes the part below the baseline off the line
            // space: a space of 12, a descent of -3 and an ascent shift of 1 give 8.
            float value = range->GetTextLineSpace(true) + range->GetDescent() -
                          range->GetStyleParameters().ascentShift;
            ascent = std::max(ascent, value);
        }
        return ascent;
    }
    VYT_CATCH
}

void TextLine::GetGlyphExtent(float& ascent, float& depth) const {
    VYT_TRY {
        ascent = 0;
        depth = 0;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (!range || range->IsEmpty())
                continue;
            float rangeAscent = 0, rangeDescent = 0;
            range->GetAscentDescent(rangeAscent, rangeDescent);
            ascent = std::max(ascent, rangeAscent);
            depth = std::max(depth, -rangeDescent);
        }
    }
    VYT_CATCH
}

// The offset is the caller's count and is not checked against the length of out, so keys and
// literal spans fit the text only if it matches where this line's text begins.
void TextLine::CollectText(icu::UnicodeString& out, std::map<int, TextStyleParameters>& styles, int offset,
                           std::vector<std::pair<int, int>>* literal) const {
    VYT_TRY {
        icu::UnicodeString collected;
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (!range)
                continue;
            const int start = offset + collected.length();
            // An empty range starts at the same offset as the range after it, so the later style
            // overwrites its entry.
            styles[start] = range->GetStyleParameters();
            collected.append(range->GetUnicodeText());
            const int end = offset + collected.length();
            if (!literal || !range->IsLiteral() || end == start)
                continue;
            // Literal ranges that touch are merged: 0 to 3 followed by 3 to 5 becomes 0 to 5. The
            // last span may come from an earlier call with the same list.
            if (!literal->empty() && literal->back().second == start)
                literal->back().second = end;
            else
                literal->emplace_back(start, end);
        }
        out.append(collected);
    }
    VYT_CATCH
}

std::shared_ptr<TextRange> TextLine::FindMarkRange(int id) const {
    for (const std::shared_ptr<TextUnit>& child : m_children) {
        TextRange* range = asRange(child);
        if (range && range->GetStyleParameters().markId == id)
            return std::static_pointer_cast<TextRange>(child);
    }
    return std::shared_ptr<TextRange>();
}

// Marks are listed in reading order with repeats kept; a negative id means the range has none.
void TextLine::CollectMarks(std::vector<int>& marks) const {
    VYT_TRY {
        for (const std::shared_ptr<TextUnit>& child : m_children) {
            TextRange* range = asRange(child);
            if (range && range->GetStyleParameters().markId >= 0)
                marks.push_back(range->GetStyleParameters().markId);
        }
    }
    VYT_CATCH
}

// Text only moves right. The fit test reads the last range's present position, so it takes earlier
// moves in this same call into account.
void TextLine::AlignToMark(int id, float target, float limit) {
    VYT_TRY {
        std::shared_ptr<TextRange> last = GetLastNonEmptyRange();
        auto fits = [&](float shift) {
            return limit <= 0 || !last || last->GetX() + last->GetWidth() + shift <= limit;
        };
        auto moveFrom = [&](size_t first, float shift) {
            for (size_t i = first; i < m_children.size(); ++i)
                m_children[i]->Move(shift, 0);
        };
        for (size_t i = 0; i < m_children.size(); ++i) {
            TextRange* range = asRange(m_children[i]);
            if (!range)
                continue;
            const TextStyleParameters& params = range->GetStyleParameters();
            if (params.alignLeftToMark == id) {
                float shift = target - range->GetX();
                if (shift > 0 && fits(shift))
                    moveFrom(i, shift);
            } else if (params.alignRightToMark == id) {
                // Right alignment puts the range's end on the target: with the target at 100, a
                // range 30 wide at 50 moves by 100 - 30 - 50 = 20. A range at least as wide as the
                // target is left where it is.
                float shift = target - range->GetWidth();
                if (shift > 0) {
                    shift -= range->GetX();
                    if (shift > 0 && fits(shift))
                        moveFrom(i, shift);
                }
            }
        }
    }
    VYT_CATCH
}

} // namespace ZRN
