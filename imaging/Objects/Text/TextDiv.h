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
    void SetDropShadow(bool value) { extras().dropShadow = value; }
    bool HasDropShadow() const { return m_extras && m_extras->dropShadow; }
    void SetShadowOffsetX(float value) { extras().shadowOffsetX = value; }
    float GetShadowOffsetX() const { return m_extras ? m_extras->shadowOffsetX : 0; }
    void SetShadowOffsetY(float value) { extras().shadowOffsetY = value; }
    float GetShadowOffsetY() const { return m_extras ? m_extras->shadowOffsetY : 0; }
    void SetShadowBlur(float value) { extras().shadowBlur = value; }
    float GetShadowBlur() const { return m_extras ? m_extras->shadowBlur : 0; }
    void SetShadowOpacity(float value) { extras().shadowOpacity = value; }
    float GetShadowOpacity() const { return m_extras ? m_extras->shadowOpacity : 0; }
    void SetShadowBlendMode(int mode) { extras().shadowBlendMode = mode; }
    int GetShadowBlendMode() const { return m_extras ? m_extras->shadowBlendMode : 0; }
    void SetShadowColor(const ColorInstance& color) { extras().shadowColor = color; }
    ColorInstance GetShadowColor() const { return m_extras ? m_extras->shadowColor : ColorInstance(); }
    void SetTextOnPathIterator(const std::shared_ptr<TextOnPathIterator>& iterator) {
        extras().textOnPathIterator = iterator;
    }
    std::shared_ptr<TextOnPathIterator> GetTextOnPathIterator() const {
        return m_extras ? m_extras->textOnPathIterator : std::shared_ptr<TextOnPathIterator>();
    }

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
    // The shadow and the path, which few frames have: made by the first
    // setter, read as the defaults until then. A page holds thousands of
    // frames.
    struct Extras {
        bool dropShadow = false;
        float shadowOffsetX = 0;
        float shadowOffsetY = 0;
        float shadowBlur = 0;
        float shadowOpacity = 0;
        int shadowBlendMode = 0;
        ColorInstance shadowColor;
        std::shared_ptr<TextOnPathIterator> textOnPathIterator;
    };
    Extras& extras() {
        if (!m_extras)
            m_extras = std::make_unique<Extras>();
        return *m_extras;
    }
    std::unique_ptr<Extras> m_extras;
    Matrix m_appliedAlignment;
};

} // namespace ZRN
