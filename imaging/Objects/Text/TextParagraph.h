#pragma once

#include "imaging/Objects/Text/TextStyleParameters.h"
#include "imaging/Objects/Text/TextUnit.h"

#include <unicode/unistr.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZRN {

class TextLine;
class TextRange;

// A paragraph of structured text: its lines, aligned inside the paragraph's
// width and stacked by their line spaces. Over-long lines break at a space.
class TextParagraph : public TextUnit {
public:
    // Codes of horizontal alignment, shared by frames and lines; any other
    // code is left.
    enum Alignment { AlignLeft = 1, AlignCentre = 2, AlignRight = 3 };
    // A line overflows its width only when it passes it by more than this.
    static constexpr float OverflowTolerance = 0.1f;
    // Offset of a unit of width w inside a box of width box.
    static float AlignmentOffset(int code, float box, float w);

    static std::shared_ptr<TextParagraph> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // The alignment and each line cloned.
    void copyContentFrom(const BaseObject* source, bool share) override;

    void SetHorizontalAlignment(int code) { m_horizontalAlignment = code; }
    int GetHorizontalAlignment() const { return m_horizontalAlignment; }

    // The lines move with the paragraph.
    void Move(float dx, float dy) override;
    // Stores the position and aligns the lines.
    void SetPosition(float x, float y) override;
    // Width of the widest line, height the sum of the lines'.
    void CalcSize() override;
    // Each line fitted; the width is at least the given one.
    void Wrap(float width, float height, float coefficient) override;
    // The first line sits on baseline, each later one its own line space
    // lower; baseline ends on the last line.
    void Arrange(float& baseline) override;
    // Each line placed at the paragraph's x plus its alignment offset.
    void AlignLines();

    // Breaks line (a line of this paragraph) once at the rightmost space
    // whose preceding text ends within width, else at the leftmost space,
    // and inserts the rest as a new line after it. False when the line fits,
    // overflows at a service span or has no space to break at. The line is
    // measured again, the new one from the metrics the break kept.
    bool WrapLine(std::shared_ptr<TextLine>& line, float width);
    // WrapLine on line, then on each new line in turn for as long as it is
    // wider than width and breaks; the same lines, in time linear in the
    // line's length. The lines broken off the given one are not checked
    // again. Returns how many lines were inserted after line.
    size_t WrapLineRepeatedly(std::shared_ptr<TextLine>& line, float width);
    void RemoveEmptyLines();

    void AddChild(const std::shared_ptr<TextLine>& line);
    void SetChildren(const std::vector<std::shared_ptr<TextLine>>& lines) { m_children = lines; }
    const std::vector<std::shared_ptr<TextLine>>& GetChildren() const { return m_children; }
    int GetLineCount() const { return static_cast<int>(m_children.size()); }
    // Lines with a range with text; empty when there is none.
    std::shared_ptr<TextLine> GetFirstNonEmptyLine() const;
    std::shared_ptr<TextLine> GetLastNonEmptyLine() const;
    // The lowest such line with a baseline not above 0, the later on a tie.
    std::shared_ptr<TextLine> GetLastLineByBaseline() const;
    float GetFirstBaselineOffset() const;
    float GetLastBaseline() const;

    // The lines' text joined by line feeds; styles are keyed by the text
    // offset where each range starts. With literal, the stretches [start,
    // end) of literal ranges' text, in order.
    void CollectText(icu::UnicodeString& out, std::map<int, TextStyleParameters>& styles,
                     std::vector<std::pair<int, int>>* literal = nullptr) const;

    std::shared_ptr<TextRange> FindMarkRange(int id) const;
    void CollectMarks(std::vector<int>& marks) const;
    void AlignToMark(int id, float target, float limit);

private:
    // Top to bottom.
    std::vector<std::shared_ptr<TextLine>> m_children;
    int m_horizontalAlignment = AlignLeft;
};

} // namespace ZRN
