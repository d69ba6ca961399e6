/*
 * Measures a picture set in a line of text and gives the matrix that scales it into its place.
 * CalcSize comes first: it needs a symbol, stores the symbol's transformed size and derives the
 * span's own size from the font. GetSymbolMatrix then works from those stored figures alone and
 * the span's scales.
 */
#include "imaging/Objects/Text/SymbolSpan.h"

#include "common/Exception.h"
#include "imaging/Design/BaseDesignObject.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <cmath>

namespace ZRN {

std::shared_ptr<SymbolSpan> SymbolSpan::Create(const std::u16string& name, uint8_t flag) {
    VYT_TRY {
        return std::make_shared<SymbolSpan>(name, flag);
    }
    VYT_CATCH
}

void SymbolSpan::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SymbolSpan::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SymbolSpan> copy = Create(m_name, m_flag);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source of another type gives its range content only; the symbol and its size stay as they
// were.
void SymbolSpan::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextRange::copyContentFrom(source, share);
        const SymbolSpan* other = dynamic_cast<const SymbolSpan*>(source);
        if (!other)
            return;
        m_symbol = other->m_symbol;
        m_symbolWidth = other->m_symbolWidth;
        m_symbolHeight = other->m_symbolHeight;
    }
    VYT_CATCH
}

void SymbolSpan::CalcSize() {
    VYT_TRY {
        if (!m_symbol)
            VYT_THROW("Null symbol image object.");
        Rect box = m_symbol->GetBoundingBox();
        m_symbol->GetMatrix().TransformRect(box);
        m_symbolWidth = box.Width();
        m_symbolHeight = box.Height();

        prepareFont(false);
        Font& font = *params().font;
        float lineHeight = font.GetLineHeight();
        m_height = lineHeight;
        if (params().lineSpace == 0)
            changeParams().lineSpace = (lineHeight - font.GetLineGap()) * params().verticalScale;
        else
            m_height = params().lineSpace;
        if (m_symbolHeight > 0) {
            // The capital's height; a font without an H gives its ascent.
            float ascent = 0, descent = 0;
            // Glyph index 0 is the font's missing glyph, whose measures say nothing about a
            // capital.
            if (font.GetGlyphIndex(u'H') > 0)
                font.GetCharAscentDescent(u'H', ascent, descent);
            else
                ascent = font.GetAscent();
            // Keeps the picture's proportions: a symbol 40 by 20 beside a capital 7 high becomes
            // 40 * 7 / 20 = 14 wide.
            m_width = m_symbolWidth * ascent / m_symbolHeight;
        }
        m_height *= params().verticalScale;
        m_width *= params().horizontalScale;
    }
    VYT_CATCH
}

Matrix SymbolSpan::GetSymbolMatrix() const {
    VYT_TRY {
        const float boxWidth = m_symbolWidth * params().horizontalScale;
        const float boxHeight = m_symbolHeight * params().verticalScale;
        float scale = 0;
        if (boxWidth > 0 && boxHeight > 0) {
            float sy = m_height / boxHeight, sx = m_width / boxWidth;
            // The smaller ratio wins, so the picture stays within both sides. At scales of 1, a 40
            // by 20 symbol in a span 14 wide and 12 high gives 0.6 down and 0.35 across, so 0.35.
            scale = sy < sx ? sy : sx;
            // A ratio that overflowed ends as scale 0, so no infinity reaches the matrix.
            if (!std::isfinite(scale))
                scale = 0;
        }
        return Matrix(scale, 0, 0, scale, 0, 0);
    }
    VYT_CATCH
}

} // namespace ZRN
