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

} // namespace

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

void TextParagraph::SetPosition(float x, float y) {
    VYT_TRY {
        TextUnit::SetPosition(x, y);
        AlignLines();
    }
    VYT_CATCH
}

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

void TextParagraph::AlignLines() {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : m_children) {
            line->ArrangeHorizontally();
            int code = line->GetAlignment() != 0 ? line->GetAlignment() : m_horizontalAlignment;
            float offset = m_width > 0 && code != AlignLeft ? AlignmentOffset(code, m_width, line->GetWidth()) : 0;
            line->SetPosition(m_x + offset, line->GetY());
        }
    }
    VYT_CATCH
}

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

bool TextParagraph::WrapLine(std::shared_ptr<TextLine>& line, float width) {
    VYT_TRY {
        if (!line)
            return false;
        const std::vector<std::shared_ptr<TextUnit>>& children = line->GetChildren();
        float sum = 0;
        size_t over = children.size();
        for (size_t i = 0; i < children.size(); ++i) {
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
            const std::vector<TextRange::CharMetrics>& metrics = range->GetMetrics();
            bool done = false;
            for (size_t i = 0; i < metrics.size(); ++i) {
                pos += metrics[i].spaceBefore;
                const bool within = width >= pos;
                if (!within && breakRange) {
                    done = true;
                    break;
                }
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

void TextParagraph::RemoveEmptyLines() {
    VYT_TRY {
        m_children.erase(std::remove_if(m_children.begin(), m_children.end(),
                                        [](const std::shared_ptr<TextLine>& line) { return line->IsEmpty(); }),
                         m_children.end());
    }
    VYT_CATCH
}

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

void TextParagraph::AlignToMark(int id, float target, float limit) {
    VYT_TRY {
        for (const std::shared_ptr<TextLine>& line : m_children)
            line->AlignToMark(id, target, limit);
    }
    VYT_CATCH
}

} // namespace ZRN
