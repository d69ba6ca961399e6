/*
 * Stacks and aligns the lines of a paragraph and breaks those that are too wide. WrapLine makes
 * one break, chosen from the unit metrics of the line's ranges; WrapLineRepeatedly starts with it
 * and then, where widths only grow, plans the remaining cuts and applies them in one split. Both
 * insert into m_children, so no iterator over the lines may be held across them. Lines are
 * measured before wrapping, and Arrange comes after it, since it places the lines that are there
 * at that moment.
 */
#include "imaging/Objects/Text/TextParagraph.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextRange.h"

#include <algorithm>

namespace ZRN {

namespace {

// Our own table: the C library's wide classification follows the locale, and
// in the "C" locale the ideographic space would not break.
bool isBreakSpace(char16_t ch) {
    // The no-break space U+00A0 is not listed, so a line does not break at it.
    return ch == u' ' || ch == u'\t' || (ch >= 0x000A && ch <= 0x000D) || ch == 0x3000;
}

bool hasText(const std::shared_ptr<TextLine>& line) {
    return line->CountNonEmptyRanges() > 0;
}

float metricsWidth(const TextRange& range) {
    float width = 0;
    for (const TextRange::CharMetrics& metrics : range.GetMetrics())
        width += metrics.spaceBefore + metrics.advance;
    return width;
}

float kernOf(const TextRange& range) {
    const TextStyleParameters& params = range.GetStyleParameters();
    return params.kerning * params.fontSize * params.horizontalScale;
}

// Without tabs and without anything of negative width, kerning, advance or
// step, a line's width only grows from unit to unit and from child to
// child: a partial sum past a limit proves that the whole is past it too.
bool growsMonotonically(const TextLine& line) {
    for (const std::shared_ptr<TextUnit>& child : line.GetChildren()) {
        // The comparisons are negated so that a NaN also answers false and sends the caller to the
        // path that works with full widths.
        if (!(child->GetWidth() >= 0))
            return false;
        const TextRange* range = dynamic_cast<const TextRange*>(child.get());
        if (!range)
            continue;
        if (range->GetStyleParameters().hasTab || !(kernOf(*range) >= 0))
            return false;
        for (const TextRange::CharMetrics& metrics : range->GetMetrics())
            if (!(metrics.advance >= 0) || !(metrics.spaceBefore + metrics.advance >= 0))
                return false;
    }
    return true;
}

} // namespace

// A unit wider than its box gets a negative offset: in a box of 100, a width of 60 is centred at
// 20 and right-aligned at 40, while a width of 120 is centred at -10.
float TextParagraph::AlignmentOffset(int code, float box, float w) {
    switch (code) {
    case AlignCentre:
        return (box - w) * 0.5f;
    case AlignRight:
        return box - w;
    default:
        return 0;
    }
}

std::shared_ptr<TextParagraph> TextParagraph::Create() {
    VYT_TRY {
        return std::make_shared<TextParagraph>();
    }
    VYT_CATCH
}

void TextParagraph::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        applyContainer(*this, m_children, processor);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextParagraph::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextParagraph> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base part is copied from any source, the rest only from a paragraph. Lines are cloned even
// when share is set, so wrapping one copy leaves the other's list of lines as it is.
void TextParagraph::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextParagraph* other = dynamic_cast<const TextParagraph*>(source);
        if (!other)
            return;
        m_horizontalAlignment = other->m_horizontalAlignment;
        m_children.clear();
        m_children.reserve(other->m_children.size());
        for (const std::shared_ptr<TextLine>& line : other->m_children)
            m_children.push_back(std::static_pointer_cast<TextLine>(line->Clone(share)));
    }
    VYT_CATCH
}

void TextParagraph::CalcSize() {
    VYT_TRY {
        calcStackedSize(m_children);
    }
    VYT_CATCH
}

void TextParagraph::Move(float dx, float dy) {
    VYT_TRY {
        moveWithChildren(m_children, dx, dy);
    }
    VYT_CATCH
}

// m_x must be stored first, because AlignLines places the lines from it; each line keeps its y
// until Arrange.
void TextParagraph::SetPosition(float x, float y) {
    VYT_TRY {
        TextUnit::SetPosition(x, y);
        AlignLines();
    }
    VYT_CATCH
}

// Taking at least the given width lets AlignLines centre and right-align inside the whole box
// rather than inside the widest line.
void TextParagraph::Wrap(float width, float height, float coefficient) {
    VYT_TRY {
        m_width = 0;
        m_height = 0;
        for (const std::shared_ptr<TextLine>& line : m_children) {
            line->Wrap(width, height, coefficient);
            m_height += line->GetHeight();
            m_width = std::max(m_width, line->GetLayoutWidth());
        }
        m_width = std::max(m_width, width);
    }
    VYT_CATCH
}

// A line's own alignment code wins over the paragraph's, and 0 means that it has none. The width
// is read after ArrangeHorizontally, so the offset fits the arranged line.
void TextParagraph::AlignLines() {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : m_children) {
            line->ArrangeHorizontally();
            int code = line->GetAlignment() != 0 ? line->GetAlignment() : m_horizontalAlignment;
            // A paragraph width of 0 gives no offset; otherwise a centred line of width 60 would
            // start 30 to the left of m_x.
            float offset = m_width > 0 && code != AlignLeft ? AlignmentOffset(code, m_width, line->GetWidth()) : 0;
            line->SetPosition(m_x + offset, line->GetY());
        }
    }
    VYT_CATCH
}

// With line spaces of 12, 14 and 16 the lines get y offsets of 0, 14 and 30, and baseline is
// lowered by the same amounts; the first line's own space is not used.
void TextParagraph::Arrange(float& baseline) {
    VYT_TRY {
        AlignLines();
        float offset = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            TextLine& line = *m_children[i];
            line.SetPosition(line.GetX(), m_y + offset);
            line.Arrange(baseline);
            if (i + 1 < m_children.size()) {
                float space = m_children[i + 1]->GetLineSpace();
                baseline += space;
                offset += space;
            }
        }
    }
    VYT_CATCH
}

// Finds the child where the summed widths overflow, steps back to the first range with text, then
// walks the units forward to choose the space.
bool TextParagraph::WrapLine(std::shared_ptr<TextLine>& line, float width) {
    VYT_TRY {
        if (!line)
            return false;
        const std::vector<std::shared_ptr<TextUnit>>& children = line->GetChildren();
        float sum = 0;
        size_t over = children.size();
        for (size_t i = 0; i < children.size(); ++i) {
            // In a width of 100, children of 60 and 40.05 fit within the tolerance, while 60 and
            // 40.2 overflow at the second child.
            if (sum + children[i]->GetWidth() >= width + OverflowTolerance) {
                over = i;
                break;
            }
            sum += children[i]->GetWidth();
        }
        if (over == children.size())
            return false;
        TextRange* overflowing = dynamic_cast<TextRange*>(children[over].get());
        if (!overflowing)
            return false;

        // The ranges with text up to the overflowing one, in order, and where
        // the first of them starts: the overflowing range ends at sum plus its
        // width, the earlier ones end where the next begins.
        std::vector<TextRange*> chain{overflowing};
        float start = sum;
        for (std::shared_ptr<TextRange> previous = line->GetPreviousNonEmptyRange(overflowing); previous;
             previous = line->GetPreviousNonEmptyRange(previous.get())) {
            // Only ranges with text are subtracted, so the width of a service span before the
            // overflowing range stays in start and counts towards every edge.
            chain.push_back(previous.get());
            start -= metricsWidth(*previous);
        }
        std::reverse(chain.begin(), chain.end());

        // Walked left to right, a unit's left edge only grows: the break is the
        // last space whose left edge lies within width, else the first space.
        // The walk ends at the first unit beyond width once a space is known,
        // so a long range is read only as far as the line reaches.
        TextRange* breakRange = nullptr;
        int breakIndex = -1;
        float pos = start;
        for (TextRange* range : chain) {
            const TextRange::Metrics metrics = range->GetMetrics();
            bool done = false;
            for (size_t i = 0; i < metrics.size(); ++i) {
                // With spaceBefore added first, pos is the unit's left edge. The advance follows
                // only after the tests, so a space that starts within width counts even when it
                // ends beyond it.
                pos += metrics[i].spaceBefore;
                const bool within = width >= pos;
                // Take "ab cd ef" with advances of 10 and a width of 50: the spaces start at 20
                // and 50, both within, and the walk ends at e, which starts at 60. The line keeps
                // "ab cd".
                if (!within && breakRange) {
                    done = true;
                    break;
                }
                // In a width of 15 neither space of that text is within; the one at 20 is taken
                // because none is known yet, and the walk ends at the next unit.
                if (isBreakSpace(metrics[i].ch) && (within || !breakRange)) {
                    breakRange = range;
                    breakIndex = static_cast<int>(i);
                }
                pos += metrics[i].advance;
            }
            if (done)
                break;
        }
        if (!breakRange)
            return false;
        std::shared_ptr<TextLine> rest = line->SplitAt(breakRange, breakIndex, true);
        if (!rest)
            return false;
        line->CalcSize();
        // Only the first range of the new line is new; it keeps its metrics.
        if (TextRange* tail = dynamic_cast<TextRange*>(rest->GetChildren().front().get()))
            tail->CalcSizeFromMetrics();
        rest->CalcSizeFromRanges();
        auto found = std::find(m_children.begin(), m_children.end(), line);
        m_children.insert(found == m_children.end() ? found : found + 1, rest);
        return true;
    }
    VYT_CATCH
}

// WrapLine makes the first break and so settles whether line is too wide at all. Its rest is then
// cut either break by break or from a plan made before anything more is split. If line is not
// among m_children, the first break is the only one, as its rest cannot be found by position.
size_t TextParagraph::WrapLineRepeatedly(std::shared_ptr<TextLine>& line, float width) {
    VYT_TRY {
        if (!WrapLine(line, width))
            return 0;
        const size_t restAt = static_cast<size_t>(std::find(m_children.begin(), m_children.end(), line) -
                                                  m_children.begin()) + 1;
        if (restAt >= m_children.size())
            return 1;
        std::shared_ptr<TextLine> rest = m_children[restAt];
        const float limit = width + OverflowTolerance;
        if (!growsMonotonically(*rest)) {
            // Widths that may shrink again are only known in full: one break
            // at a time.
            size_t added = 1;
            // Each break puts the new rest one place further on, so restAt + added finds it, and
            // added ends as the number of lines inserted.
            while (rest->GetWidth() > limit && WrapLine(rest, width))
                rest = m_children[restAt + added++];
            return added;
        }

        // The rest is walked where each further WrapLine would look, without
        // copying what follows: a rest starts at unit `off` of child `ci`
        // (a range, whose first unit counts no space before it), and every
        // cut is where WrapLine would break that rest.
        const std::vector<std::shared_ptr<TextUnit>>& children = rest->GetChildren();
        std::vector<std::pair<size_t, int>> cuts;
        size_t ci = 0;
        size_t off = 0;
        while (ci < children.size()) {
            const TextRange* first = dynamic_cast<const TextRange*>(children[ci].get());
            if (!first)
                break;
            const TextRange::Metrics head = first->GetMetrics();
            // The first range's width as CalcSizeFromMetrics adds it up, as
            // far as needed.
            float w0 = 0;
            // Once the first range alone passes the limit, the overflow is known to lie in it and
            // its other units need not be read. This keeps the work linear when one long range
            // breaks many times.
            bool past = false;
            for (size_t u = off; u < head.size(); ++u) {
                // A line's first unit has no space before it: CalcSizeFromMetrics clears it after
                // a break, so it counts as 0 here.
                w0 += (u == off ? 0.0f : head[u].spaceBefore) + head[u].advance;
                if (w0 > limit) {
                    past = true;
                    break;
                }
            }
            size_t over = ci;
            float sum = 0;
            if (!past) {
                // Is the rest wider than the limit, as CalcSizeFromRanges
                // adds it up?
                float lineWidth = 0;
                // This sum includes kerning and decides whether the rest is still too wide. The
                // sum further down leaves kerning out, as WrapLine does, and finds the child that
                // overflows.
                lineWidth += w0 + kernOf(*first);
                for (size_t j = ci + 1; j < children.size() && !(lineWidth > limit); ++j)
                    if (const TextRange* range = dynamic_cast<const TextRange*>(children[j].get()))
                        lineWidth += range->GetWidth() + kernOf(*range);
                if (!(lineWidth > limit))
                    break;
                // The child at which WrapLine's sum overflows.
                over = children.size();
                for (size_t j = ci; j < children.size(); ++j) {
                    const float w = j == ci ? w0 : children[j]->GetWidth();
                    if (sum + w >= limit) {
                        over = j;
                        break;
                    }
                    sum += w;
                }
                // Kerning alone can take the rest past the limit: widths of 60 and 40 with 0.5 of
                // kerning give 100.5 against a limit of 100.1, yet the plain sum of 100 stays
                // below it. WrapLine would not break such a line, so the walk stops.
                if (over == children.size())
                    break;
            }
            if (!dynamic_cast<const TextRange*>(children[over].get()))
                break;

            // The ranges with text up to the overflowing one and where the
            // first of them starts, as WrapLine finds them.
            std::vector<size_t> chain{over};
            float start = sum;
            for (size_t j = over; j-- > ci;) {
                const TextRange* range = dynamic_cast<const TextRange*>(children[j].get());
                if (!range)
                    continue;
                if (j == ci) {
                    // A cut at a range's last unit leaves off at the end of its text, and that
                    // empty remainder takes no part in the chain.
                    if (off < static_cast<size_t>(range->GetUnicodeText().length())) {
                        chain.push_back(j);
                        start -= w0;
                    }
                } else if (!range->IsEmpty()) {
                    chain.push_back(j);
                    start -= metricsWidth(*range);
                }
            }
            std::reverse(chain.begin(), chain.end());

            size_t breakChild = children.size();
            size_t breakIndex = 0;
            float pos = start;
            for (size_t j : chain) {
                const TextRange::Metrics metrics =
                    static_cast<const TextRange&>(*children[j]).GetMetrics();
                const size_t from = j == ci ? off : 0;
                bool done = false;
                for (size_t i = from; i < metrics.size(); ++i) {
                    pos += j == ci && i == from ? 0.0f : metrics[i].spaceBefore;
                    const bool within = width >= pos;
                    if (!within && breakChild != children.size()) {
                        done = true;
                        break;
                    }
                    if (isBreakSpace(metrics[i].ch) && (within || breakChild == children.size())) {
                        breakChild = j;
                        breakIndex = i;
                    }
                    pos += metrics[i].advance;
                }
                if (done)
                    break;
            }
            // An index at or past the end of the text can come from metrics longer than the text.
            // TextRange::Break refuses it, so no cut is planned there.
            if (breakChild == children.size() ||
                breakIndex >= static_cast<size_t>(
                                  static_cast<const TextRange&>(*children[breakChild]).GetUnicodeText().length()))
                break;
            cuts.emplace_back(breakChild, static_cast<int>(breakIndex));
            ci = breakChild;
            // The unit at breakIndex is the dropped space, so a cut at unit 5 starts the next rest
            // at unit 6. A break is never found before off, so the position moves on with every
            // cut and the loop ends.
            off = breakIndex + 1;
        }
        if (cuts.empty())
            return 1;

        std::vector<std::shared_ptr<TextLine>> lines = rest->SplitAtAll(cuts);
        // Each line but the last was a broken head and is measured again;
        // the last keeps its first range's metrics, as WrapLine leaves it.
        rest->CalcSize();
        for (size_t k = 0; k + 1 < lines.size(); ++k)
            lines[k]->CalcSize();
        TextLine& last = *lines.back();
        if (TextRange* tail = dynamic_cast<TextRange*>(last.GetChildren().front().get()))
            tail->CalcSizeFromMetrics();
        last.CalcSizeFromRanges();
        m_children.insert(m_children.begin() + static_cast<std::ptrdiff_t>(restAt + 1), lines.begin(), lines.end());
        return 1 + lines.size();
    }
    VYT_CATCH
}

// Sizes are not computed again here, so m_width and m_height stay as they were with the removed
// lines.
void TextParagraph::RemoveEmptyLines() {
    VYT_TRY {
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                        [](const std::shared_ptr<TextLine>& line) { return line->IsEmpty(); }),
                         m_children.end());
    }
    VYT_CATCH
}

// The pointer must not be null, since the other methods dereference the lines without a test. The
// paragraph's size is not updated.
void TextParagraph::AddChild(const std::shared_ptr<TextLine>& line) {
    VYT_TRY {
        m_children.push_back(line);
    }
    VYT_CATCH
}

std::shared_ptr<TextLine> TextParagraph::GetFirstNonEmptyLine() const {
    auto found = std::find_if(m_children.begin(), m_children.end(), hasText);
    return found == m_children.end() ? std::shared_ptr<TextLine>() : *found;
}

std::shared_ptr<TextLine> TextParagraph::GetLastNonEmptyLine() const {
    auto found = std::find_if(m_children.rbegin(), m_children.rend(), hasText);
    return found == m_children.rend() ? std::shared_ptr<TextLine>() : *found;
}

// Baselines are compared, not places in the list: with 12, 30 and 26 the second line is returned.
// The negated test also passes over a NaN baseline.
std::shared_ptr<TextLine> TextParagraph::GetLastLineByBaseline() const {
    std::shared_ptr<TextLine> lowest;
    for (const std::shared_ptr<TextLine>& line : m_children) {
        if (!hasText(line) || !(line->GetBaseline() >= 0))
            continue;
        if (!lowest || line->GetBaseline() >= lowest->GetBaseline())
            lowest = line;
    }
    return lowest;
}

float TextParagraph::GetFirstBaselineOffset() const {
    VYT_TRY {
        if (m_children.empty())
            return m_y;
        std::shared_ptr<TextLine> first = GetFirstNonEmptyLine();
        return m_y + (first ? first->GetFirstLineAscent() : 0);
    }
    VYT_CATCH
}

float TextParagraph::GetLastBaseline() const {
    VYT_TRY {
        if (m_children.empty())
            return m_y;
        std::shared_ptr<TextLine> last = GetLastLineByBaseline();
        return m_y + (last ? last->GetBaseline() : 0);
    }
    VYT_CATCH
}

// styles and literal are emptied first, but out is appended to, and offsets count from its very
// beginning. The line feed goes in before out.length() is read: for "ab" and "cd" in an empty out,
// the second line starts at 3.
void TextParagraph::CollectText(icu::UnicodeString& out, std::map<int, TextStyleParameters>& styles,
                                std::vector<std::pair<int, int>>* literal) const {
    VYT_TRY {
        styles.clear();
        if (literal)
            literal->clear();
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (i > 0)
                out.append(static_cast<UChar>(0x000A));
            m_children[i]->CollectText(out, styles, out.length(), literal);
        }
    }
    VYT_CATCH
}

std::shared_ptr<TextRange> TextParagraph::FindMarkRange(int id) const {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : m_children) {
            if (std::shared_ptr<TextRange> range = line->FindMarkRange(id))
                return range;
        }
        return std::shared_ptr<TextRange>();
    }
    VYT_CATCH
}

void TextParagraph::CollectMarks(std::vector<int>& marks) const {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : m_children)
            line->CollectMarks(marks);
    }
    VYT_CATCH
}

// Unlike FindMarkRange, this does not stop at a match: each line gets the call.
void TextParagraph::AlignToMark(int id, float target, float limit) {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : m_children)
            line->AlignToMark(id, target, limit);
    }
    VYT_CATCH
}

} // namespace ZRN
