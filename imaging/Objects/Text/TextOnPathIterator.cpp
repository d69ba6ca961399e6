/*
 * Turns distances along a line of text into placements on a curve. Start works out m_base from the
 * offset, length and alignment, so these are set before it, and MoveTo counts from that base.
 * GetCharMatrix leaves the curve iterator at the glyph's centre and notes the half advance in
 * m_pendingHalfAdvance, which the next Offset subtracts and MoveTo discards.
 */
#include "imaging/Objects/Text/TextOnPathIterator.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Bezier/BezierCurve.h"
#include "imaging/Objects/Geom/Bezier/BezierCurveIterator.h"
#include "imaging/Objects/Path.h"

#include <cmath>

namespace ZRN {

std::shared_ptr<TextOnPathIterator> TextOnPathIterator::Create() {
    VYT_TRY {
        return std::make_shared<TextOnPathIterator>();
    }
    VYT_CATCH
}

TextOnPathIterator::~TextOnPathIterator() = default;

TextOnPathIterator::TextOnPathIterator(const TextOnPathIterator& other)
    : m_curve(other.m_curve ? other.m_curve->Clone() : nullptr), m_startOffset(other.m_startOffset),
      m_textLength(other.m_textLength), m_base(other.m_base), m_pendingHalfAdvance(other.m_pendingHalfAdvance),
      m_alignment(other.m_alignment) {}

std::shared_ptr<TextOnPathIterator> TextOnPathIterator::Clone() const {
    VYT_TRY {
        return std::shared_ptr<TextOnPathIterator>(new TextOnPathIterator(*this));
    }
    VYT_CATCH
}

// m_base and m_pendingHalfAdvance keep their values from the old path, so Start has to follow
// before glyphs are placed.
void TextOnPathIterator::SetPath(const Path& path) {
    VYT_TRY {
        std::shared_ptr<BezierCurve> curve = BezierCurve::Create();
        curve->AddPath(path);
        m_curve = std::make_shared<BezierCurveIterator>(curve, false);
    }
    VYT_CATCH
}

float TextOnPathIterator::GetPosition() const {
    return m_curve ? m_curve->GetPosition() : 0;
}

float TextOnPathIterator::curveLength() const {
    return m_curve ? m_curve->GetCurveLength() : 0;
}

bool TextOnPathIterator::setPosition(float position) {
    VYT_TRY {
        if (!m_curve || !std::isfinite(position) || !(curveLength() > 0))
            return false;
        return m_curve->SetPosition(position);
    }
    VYT_CATCH
}

// With offset 100 and length 40 the base is 80 for code 2 and 60 for code 3; a length of 0 leaves
// it at 100 for every alignment.
bool TextOnPathIterator::Start() {
    VYT_TRY {
        m_base = m_startOffset;
        if (m_textLength > 0) {
            if (m_alignment == 2)
                m_base = m_startOffset - m_textLength * 0.5f;
            else if (m_alignment == 3)
                m_base = m_startOffset - m_textLength;
        }
        return MoveTo(0);
    }
    VYT_CATCH
}

bool TextOnPathIterator::MoveTo(float x) {
    VYT_TRY {
        m_pendingHalfAdvance = 0;
        return setPosition(m_base + x);
    }
    VYT_CATCH
}

// After a glyph of width 10 the iterator is already 5 further on, so a dx of 12 moves it by 7.
bool TextOnPathIterator::Offset(float dx) {
    VYT_TRY {
        float step = dx - m_pendingHalfAdvance;
        m_pendingHalfAdvance = 0;
        if (!m_curve || !std::isfinite(step) || !(curveLength() > 0))
            return false;
        return m_curve->Move(step);
    }
    VYT_CATCH
}

// The pre-multiplied translation moves the glyph's origin back by half its width, so that its
// centre and not its start lands on the curve point.
Matrix TextOnPathIterator::GetCharMatrix(float width, float shift) {
    VYT_TRY {
        Matrix result;
        const float half = width * 0.5f;
        m_pendingHalfAdvance = half;
        bool onCurve = m_curve && std::isfinite(half) && std::isfinite(shift) && curveLength() > 0 &&
                       m_curve->Move(half);
        if (!onCurve) {
            // No half step was made, so the next Offset must go the full dx.
            m_pendingHalfAdvance = 0;
            return result;
        }
        result = m_curve->GetMatrix(true);
        result.PreMultiply(Matrix(1, 0, 0, 1, -half, shift));
        return result;
    }
    VYT_CATCH
}

} // namespace ZRN
