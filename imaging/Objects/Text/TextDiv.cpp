/*
 * Holds the paragraphs of one text frame, stacks them and works out how far the text must shift to
 * suit the frame's alignment. Wrap sets the frame's size from its paragraphs, Arrange places them
 * within that width while carrying a baseline along, and CalcAlignmentMatrix reads the size and
 * baselines left behind, so they belong in that order. AddChild also lets neighbouring ranges
 * share a style, by way of a per-thread memory that reaches from one frame to the next.
 */
#include "imaging/Objects/Text/TextDiv.h"

#include "common/Exception.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextOnPathIterator.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"

#include <algorithm>

namespace ZRN {

namespace {

// Each range of the paragraph, in reading order.
template <class Visit>
void forEachRange(const TextParagraph& paragraph, Visit visit) {
    // Children that are not text ranges are skipped. The callback gets the shared pointer too,
    // because a weak reference can be made from that but not from the bare range.
    for (const std::shared_ptr<TextLine>& line : paragraph.GetChildren())
        for (const std::shared_ptr<TextUnit>& child : line->GetChildren())
            if (auto* range = dynamic_cast<TextRange*>(child.get()))
                visit(child, *range);
}

// The last range a frame was given in this thread: the frames of a page,
// made one after another, mostly share their style too. Held weakly, so it
// keeps no range alive.
thread_local std::weak_ptr<TextUnit> lastRange;

} // namespace

std::shared_ptr<TextDiv> TextDiv::Create() {
    VYT_TRY {
        return std::make_shared<TextDiv>();
    }
    VYT_CATCH
}

void TextDiv::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        applyContainer(*this, m_children, processor);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextDiv::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextDiv> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void TextDiv::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextDiv* other = dynamic_cast<const TextDiv*>(source);
        if (!other)
            return;
        m_children.clear();
        m_children.reserve(other->m_children.size());
        for (const std::shared_ptr<TextParagraph>& paragraph : other->m_children)
            m_children.push_back(std::static_pointer_cast<TextParagraph>(paragraph->Clone(share)));
        m_horizontalAlignment = other->m_horizontalAlignment;
        m_verticalAlignment = other->m_verticalAlignment;
        m_justifyWidth = other->m_justifyWidth;
        m_justifyHeight = other->m_justifyHeight;
        m_wrapAll = other->m_wrapAll;
        m_spreadAllButFirst = other->m_spreadAllButFirst;
        m_usesJustifyWidth = other->m_usesJustifyWidth;
        m_firstBaselinePosition = other->m_firstBaselinePosition;
        m_appliedAlignment = other->m_appliedAlignment;
        if (other->m_extras) {
            // Until it is replaced below, the iterator pointer in the new extras still leads to
            // the source's iterator.
            m_extras = std::make_unique<Extras>(*other->m_extras);
            // The iterator walks on as text is placed: a shared one would
            // carry one frame's position into the other.
            if (m_extras->textOnPathIterator)
                m_extras->textOnPathIterator = m_extras->textOnPathIterator->Clone();
        } else {
            // A frame that is copied over must drop its own extras, or they would mix with the
            // source's content.
            m_extras.reset();
        }
    }
    VYT_CATCH
}

void TextDiv::AddChild(const std::shared_ptr<TextParagraph>& paragraph) {
    VYT_TRY {
        // Ranges in one style share one record: a frame's runs mostly differ
        // in their text alone. Each range is compared with the one before it.
        std::shared_ptr<TextUnit> previous = lastRange.lock();
        if (paragraph)
            forEachRange(*paragraph, [&](const std::shared_ptr<TextUnit>& child, TextRange& range) {
                // Null for the thread's first range, or once the remembered one is gone; then
                // nothing is compared. The unchecked cast holds because only children already
                // found to be ranges are stored.
                if (auto* before = static_cast<TextRange*>(previous.get()))
                    range.ShareIdenticalStyle(*before);
                // Moves on whether or not the styles matched: with styles A, B, A the last range
                // is compared with B, not with the first A.
                previous = child;
            });
        lastRange = previous;
        m_children.push_back(paragraph);
    }
    VYT_CATCH
}

// Takes the paragraphs as they are. No styles are shared here, and the frame keeps its old size
// until it is measured again.
void TextDiv::SetChildren(const std::vector<std::shared_ptr<TextParagraph>>& paragraphs) {
    VYT_TRY {
        m_children = paragraphs;
    }
    VYT_CATCH
}

// Joins the paragraphs' boxes where they stand, so they must be placed first. Gaps between them
// count, which the plain sum of heights in Wrap leaves out.
void TextDiv::UpdateSizeFromChildren() {
    VYT_TRY {
        Rect bounds;
        for (const std::shared_ptr<TextParagraph>& paragraph : m_children)
            bounds.Union(paragraph->GetBoundingRect());
        m_width = bounds.Width();
        m_height = bounds.Height();
    }
    VYT_CATCH
}

void TextDiv::Move(float dx, float dy) {
    VYT_TRY {
        moveWithChildren(m_children, dx, dy);
    }
    VYT_CATCH
}

void TextDiv::CalcSize() {
    VYT_TRY {
        calcStackedSize(m_children);
    }
    VYT_CATCH
}

// Paragraphs of 80 by 20 and 100 by 30 give a frame of 100 by 50. Both sizes restart from zero, so
// wrapping again does not add to the last result.
void TextDiv::Wrap(float width, float height, float coefficient) {
    VYT_TRY {
        m_width = 0;
        m_height = 0;
        for (const std::shared_ptr<TextParagraph>& paragraph : m_children) {
            // Each paragraph is given the full height, not what the ones before it left over.
            paragraph->Wrap(width, height, coefficient);
            m_width = std::max(m_width, paragraph->GetWidth());
            m_height += paragraph->GetHeight();
        }
    }
    VYT_CATCH
}

void TextDiv::Arrange(float& baseline) {
    VYT_TRY {
        m_x = 0;
        m_y = 0;
        float offset = 0;
        for (size_t i = 0; i < m_children.size(); ++i) {
            TextParagraph& paragraph = *m_children[i];
            float dx =
                TextParagraph::AlignmentOffset(paragraph.GetHorizontalAlignment(), m_width, paragraph.GetWidth());
            paragraph.SetPosition(dx, offset);
            // The first paragraph starts at the caller's baseline. Before each later one the
            // baseline grows by the line space of that paragraph's first non-empty line; without
            // such a line nothing is added here, though its height still counts in the offset.
            if (i > 0) {
                if (std::shared_ptr<TextLine> first = paragraph.GetFirstNonEmptyLine())
                    baseline += first->GetLineSpace();
            }
            paragraph.Arrange(baseline);
            offset += paragraph.GetHeight();
        }
    }
    VYT_CATCH
}

// The matrix only shifts. For a frame 100 wide, horizontal alignment 2 gives -50 and 3 gives -100,
// while other values leave it in place. A frame without paragraphs has no baselines to go by and
// gets no vertical shift.
Matrix TextDiv::CalcAlignmentMatrix() const {
    VYT_TRY {
        float dx = 0, dy = 0;
        if (m_horizontalAlignment == 2)
            dx = -m_width * 0.5f;
        else if (m_horizontalAlignment == 3)
            dx = -m_width;
        if (!m_children.empty()) {
            const float c = m_children.front()->GetFirstBaselineOffset();
            const float lastBase = m_children.back()->GetLastBaseline();
            std::shared_ptr<TextLine> first = GetFirstLine();
            std::shared_ptr<TextLine> last = GetLastLine();
            switch (m_verticalAlignment) {
            case AlignTop:
                // A first baseline position of 0 means none is set. With a position of 30 and a
                // descent of 4 the shift is 34.
                if (first)
                    dy = m_firstBaselinePosition == 0 ? c : first->GetMaxDescent() + m_firstBaselinePosition;
                break;
            case AlignMiddle:
                // With a descent of 4, a last baseline of 36 and c of 10 the shift is (4 - 36 +
                // 10) / 2 = -11. When first and last are the same line its baseline is left out,
                // giving (4 + 10) / 2 = 7.
                if (last)
                    dy = (last->GetMaxDescent() - (last != first ? lastBase : 0) + c) * 0.5f;
                break;
            case AlignBottom:
                // The same figures give 4 - 36 = -32 here, while AlignLastBaseline leaves the
                // descent out and gives -36.
                if (last)
                    dy = last->GetMaxDescent() - lastBase;
                break;
            case AlignLastBaseline:
                if (GetTotalLineCount() > 1)
                    dy = -lastBase;
                break;
            default:
                break;
            }
        }
        Matrix matrix;
        matrix.SetTranslation(dx, dy);
        return matrix;
    }
    VYT_CATCH
}

// Looks in the first paragraph only, so the result can be null although a later paragraph has
// text; callers have to test it.
std::shared_ptr<TextLine> TextDiv::GetFirstLine() const {
    VYT_TRY {
        return m_children.empty() ? std::shared_ptr<TextLine>() : m_children.front()->GetFirstNonEmptyLine();
    }
    VYT_CATCH
}

// Searches by baseline, where GetLastRange asks for the last non-empty line, so the two need not
// agree on the line.
std::shared_ptr<TextLine> TextDiv::GetLastLine() const {
    VYT_TRY {
        return m_children.empty() ? std::shared_ptr<TextLine>() : m_children.back()->GetLastLineByBaseline();
    }
    VYT_CATCH
}

bool TextDiv::IsLaidOut() const {
    for (const std::shared_ptr<TextParagraph>& paragraph : m_children)
        for (const std::shared_ptr<TextLine>& line : paragraph->GetChildren())
            for (const std::shared_ptr<TextUnit>& unit : line->GetChildren()) {
                const auto* range = dynamic_cast<const TextRange*>(unit.get());
                // An empty range needs no metrics and does not count against the frame, so a frame
                // without text passes as laid out.
                if (range && !range->IsEmpty() && range->GetMetrics().empty())
                    return false;
            }
    return true;
}

std::shared_ptr<TextRange> TextDiv::GetFirstRange() const {
    VYT_TRY {
        std::shared_ptr<TextLine> first = GetFirstLine();
        return first ? first->GetFirstNonEmptyRange() : std::shared_ptr<TextRange>();
    }
    VYT_CATCH
}

std::shared_ptr<TextRange> TextDiv::GetLastRange() const {
    VYT_TRY {
        if (m_children.empty())
            return std::shared_ptr<TextRange>();
        std::shared_ptr<TextLine> last = m_children.back()->GetLastNonEmptyLine();
        return last ? last->GetLastNonEmptyRange() : std::shared_ptr<TextRange>();
    }
    VYT_CATCH
}

int TextDiv::GetTotalLineCount() const {
    int count = 0;
    for (const std::shared_ptr<TextParagraph>& paragraph : m_children)
        count += paragraph->GetLineCount();
    return count;
}

} // namespace ZRN
