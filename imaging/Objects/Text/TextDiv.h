#pragma once

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Text/TextUnit.h"

#include <memory>
#include <vector>

namespace ZRN {

class TextLine;
class TextOnPathIterator;
class TextParagraph;
class TextRange;

// A text frame: the root of a structured text. Its paragraphs stack from the
// first baseline (0) downwards; the frame's settings say where the anchor lies
// on the laid-out text, how justification fits it into its box, what shadow
// it casts and whether it runs along a path.
class TextDiv : public TextUnit {
public:
    // Where the anchor lies vertically.
    enum VerticalAlignment {
        AlignTop = 1,
        AlignMiddle = 2,
        AlignBottom = 3,
        AlignFirstBaseline = 4,
        AlignLastBaseline = 5
    };

    static std::shared_ptr<TextDiv> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Every setting, the paragraphs cloned, and a path iterator of its own.
    void copyContentFrom(const BaseObject* source, bool share) override;

    void SetHorizontalAlignment(int code) { m_horizontalAlignment = code; }
    int GetHorizontalAlignment() const { return m_horizontalAlignment; }
    void SetVerticalAlign(int code) { m_verticalAlignment = code; }
    int GetVerticalAlign() const { return m_verticalAlignment; }
    void SetJustifyWidth(float width) { m_justifyWidth = width; }
    float GetJustifyWidth() const { return m_justifyWidth; }
    void SetJustifyHeight(float height) { m_justifyHeight = height; }
    float GetJustifyHeight() const { return m_justifyHeight; }
    void SetWrapAll(bool value) { m_wrapAll = value; }
    bool GetWrapAll() const { return m_wrapAll; }
    void SetSpreadAllButFirst(bool value) { m_spreadAllButFirst = value; }
    bool GetSpreadAllButFirst() const { return m_spreadAllButFirst; }
    void SetUsesJustifyWidth(bool value) { m_usesJustifyWidth = value; }
    bool UsesJustifyWidth() const { return m_usesJustifyWidth; }
    void SetFirstBaselinePosition(float position) { m_firstBaselinePosition = position; }
    float GetFirstBaselinePosition() const { return m_firstBaselinePosition; }
    void SetDropShadow(bool value) { m_dropShadow = value; }
    bool HasDropShadow() const { return m_dropShadow; }
    void SetShadowOffsetX(float value) { m_shadowOffsetX = value; }
    float GetShadowOffsetX() const { return m_shadowOffsetX; }
    void SetShadowOffsetY(float value) { m_shadowOffsetY = value; }
    float GetShadowOffsetY() const { return m_shadowOffsetY; }
    void SetShadowBlur(float value) { m_shadowBlur = value; }
    float GetShadowBlur() const { return m_shadowBlur; }
    void SetShadowOpacity(float value) { m_shadowOpacity = value; }
    float GetShadowOpacity() const { return m_shadowOpacity; }
    void SetShadowBlendMode(int mode) { m_shadowBlendMode = mode; }
    int GetShadowBlendMode() const { return m_shadowBlendMode; }
    void SetShadowColor(const ColorInstance& color) { m_shadowColor = color; }
    ColorInstance GetShadowColor() const { return m_shadowColor; }
    void SetTextOnPathIterator(const std::shared_ptr<TextOnPathIterator>& iterator) { m_textOnPathIterator = iterator; }
    std::shared_ptr<TextOnPathIterator> GetTextOnPathIterator() const { return m_textOnPathIterator; }

    void AddChild(const std::shared_ptr<TextParagraph>& paragraph);
    void SetChildren(const std::vector<std::shared_ptr<TextParagraph>>& paragraphs);
    const std::vector<std::shared_ptr<TextParagraph>>& GetChildren() const { return m_children; }

    // The size of the union of the paragraphs' rectangles.
    void UpdateSizeFromChildren();
    // The paragraphs moved along.
    void Move(float dx, float dy) override;
    // Width of the widest paragraph, height the sum of the paragraphs'.
    void CalcSize() override;
    // Each paragraph fitted to width; the frame takes their size.
    void Wrap(float width, float height, float coefficient) override;
    // The frame goes to (0, 0), the paragraphs below one another, aligned on
    // the frame's width; each later paragraph's first baseline lies its line
    // space below the last one.
    void Arrange(float& baseline) override;
    // The translation that brings the anchor to the origin.
    Matrix CalcAlignmentMatrix() const;
    // The alignment last put into the matrix of the frame's design object
    // (identity before any): resolving again replaces it rather than adding
    // another.
    const Matrix& GetAppliedAlignment() const { return m_appliedAlignment; }
    void SetAppliedAlignment(const Matrix& alignment) { m_appliedAlignment = alignment; }

    // False when a range with text was never measured: nothing has laid the
    // frame out yet.
    bool IsLaidOut() const;

    std::shared_ptr<TextLine> GetFirstLine() const;
    std::shared_ptr<TextLine> GetLastLine() const;
    std::shared_ptr<TextRange> GetFirstRange() const;
    std::shared_ptr<TextRange> GetLastRange() const;
    int GetTotalLineCount() const;

private:
    // Top to bottom.
    std::vector<std::shared_ptr<TextParagraph>> m_children;
    int m_horizontalAlignment = 1;
    int m_verticalAlignment = AlignTop;
    // 0: none.
    float m_justifyWidth = 0;
    float m_justifyHeight = 0;
    bool m_wrapAll = false;
    bool m_spreadAllButFirst = false;
    bool m_usesJustifyWidth = false;
    // Used by top alignment instead of the first line's ascent when not 0.
    float m_firstBaselinePosition = 0;
    bool m_dropShadow = false;
    float m_shadowOffsetX = 0;
    float m_shadowOffsetY = 0;
    float m_shadowBlur = 0;
    float m_shadowOpacity = 0;
    int m_shadowBlendMode = 0;
    ColorInstance m_shadowColor;
    std::shared_ptr<TextOnPathIterator> m_textOnPathIterator;
    Matrix m_appliedAlignment;
};

} // namespace ZRN
