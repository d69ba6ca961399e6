#pragma once

#include "imaging/Objects/Text/TextStyleParameters.h"
#include "imaging/Objects/Text/TextUnit.h"

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZRN {

class TextRange;

// One line of structured text: ranges, symbol spans and service spans on a
// common baseline. It measures itself from its ranges, fits itself to a width
// and places its units, tabs, fill points and baseline shifts included.
class TextLine : public TextUnit {
public:
    static std::shared_ptr<TextLine> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The fields, switches and each child cloned.
    void copyContentFrom(const BaseObject* source, bool share) override;

    void AddChild(const std::shared_ptr<TextUnit>& child);
    const std::vector<std::shared_ptr<TextUnit>>& GetChildren() const { return m_children; }
    bool IsEmpty() const { return m_children.empty(); }

    // The children move with the line.
    void SetPosition(float x, float y) override;
    void Move(float dx, float dy) override;
    // The width is the fill-point width when the line was stretched to one.
    Rect GetBoundingRect() const override;
    float GetLayoutWidth() const;

    // Ranges measured and added up; a tab moves the end forward to its
    // position, a tab at 0 starts again from the line's start.
    void CalcSize() override;
    // The same sum over the ranges' sizes as they stand.
    void CalcSizeFromRanges();
    // Too wide: shrinks the ranges by the coefficient (with justifyByScale)
    // or by the condense coefficient. Too narrow: stretches by letters,
    // scale or words, the first switch set deciding, else shares the room
    // among the fill points. A width not above 0 changes nothing.
    void Wrap(float width, float height, float coefficient) override;
    void Arrange(float& baseline) override;
    void ArrangeHorizontally();
    // Places the ranges with text on the baseline, shifted by the service
    // spans before them, and hands back the baseline of the line's end.
    void ArrangeVertically(float& baseline);
    // The factor by which the line must shrink to end at limit, keeping the
    // tab stops that lie before limit.
    float CalcCondenseCoef(float limit) const;
    // Breaks the range (a child of this line) and moves its tail with every
    // later child into a new line with this line's settings; nothing when the
    // range is not a child or does not break there.
    std::shared_ptr<TextLine> SplitAt(const TextRange* range, int index, bool dropBreakChar);
    // Breaks at every cut (a child's index and the index of the unit to drop
    // in that range, in reading order) at once, as SplitAt at each cut in
    // turn on the line the previous one made would: this line keeps what
    // lies before the first cut, each new line what follows one cut up to
    // the next. Each broken range keeps its first part, the later parts are
    // new ranges. Nothing is measured.
    std::vector<std::shared_ptr<TextLine>> SplitAtAll(const std::vector<std::pair<size_t, int>>& cuts);
    // A line with this line's position, size and settings and no children.
    std::shared_ptr<TextLine> CreateSibling() const;

    int CountNonEmptyRanges() const;
    bool HasFillSpans() const;
    std::shared_ptr<TextRange> GetFirstNonEmptyRange() const;
    std::shared_ptr<TextRange> GetLastNonEmptyRange() const;
    // The nearest range with text before the given child.
    std::shared_ptr<TextRange> GetPreviousNonEmptyRange(const TextRange* range) const;

    // The line space set on the line, else the largest of its ranges.
    float GetLineSpace() const;
    float GetMaxAscent() const;
    // Negative below the baseline.
    float GetMaxDescent() const;
    float GetFirstLineAscent() const;
    // The tallest glyph's ascent and the deepest glyph's depth (positive)
    // over the ranges with text; 0 for a line without text.
    void GetGlyphExtent(float& ascent, float& depth) const;

    // Appends the line's text and records each range's style under the text
    // offset where the range starts.
    void CollectText(icu::UnicodeString& out, std::map<int, TextStyleParameters>& styles, int offset,
                     std::vector<std::pair<int, int>>* literal = nullptr) const;

    std::shared_ptr<TextRange> FindMarkRange(int id) const;
    void CollectMarks(std::vector<int>& marks) const;
    // Moves the range aligned to mark id, with everything after it, right to
    // target, unless the line's text would then end beyond limit (> 0).
    void AlignToMark(int id, float target, float limit);

    bool GetJustifyByLetters() const { return m_justifyByLetters; }
    void SetJustifyByLetters(bool value) { m_justifyByLetters = value; }
    bool GetJustifyByScale() const { return m_justifyByScale; }
    void SetJustifyByScale(bool value) { m_justifyByScale = value; }
    bool GetSpreadAbove() const { return m_spreadAbove; }
    void SetSpreadAbove(bool value) { m_spreadAbove = value; }
    bool GetWrapToWidth() const { return m_wrapToWidth; }
    void SetWrapToWidth(bool value) { m_wrapToWidth = value; }
    bool GetJustifyByWords() const { return m_justifyByWords; }
    void SetJustifyByWords(bool value) { m_justifyByWords = value; }
    float GetBaseline() const { return m_baseline; }
    float GetStoredLineSpace() const { return m_lineSpace; }
    void SetLineSpace(float lineSpace) { m_lineSpace = lineSpace; }
    float GetJustifiedWidth() const { return m_justifiedWidth; }
    int GetAlignment() const { return m_alignment; }
    void SetAlignment(int code) { m_alignment = code; }

private:
    void copyFieldsFrom(const TextLine& other);
    void sumRanges(bool measure);

    // In reading order.
    std::vector<std::shared_ptr<TextUnit>> m_children;
    bool m_justifyByLetters = false;
    bool m_justifyByScale = false;
    bool m_spreadAbove = false;
    bool m_wrapToWidth = false;
    bool m_justifyByWords = false;
    float m_baseline = 0;
    // Replaces the ranges' line space when not 0.
    float m_lineSpace = 0;
    // The width reached through fill points; replaces the width when above 0.
    float m_justifiedWidth = 0;
    // 0: the paragraph's.
    int m_alignment = 0;
};

} // namespace ZRN
