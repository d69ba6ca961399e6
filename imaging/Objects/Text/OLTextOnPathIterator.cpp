/*
 * Makes, copies and starts an iterator along a curve. On an ellipse, Start derives the text's
 * first position from curve length, text length and start offset, so these must be set before it.
 */
#include "imaging/Objects/Text/OLTextOnPathIterator.h"

#include "common/Exception.h"

namespace ZRN {

std::shared_ptr<OLTextOnPathIterator> OLTextOnPathIterator::Create() {
    VYT_TRY {
        return std::make_shared<OLTextOnPathIterator>();
    }
    VYT_CATCH
}

OLTextOnPathIterator::~OLTextOnPathIterator() = default;

std::shared_ptr<TextOnPathIterator> OLTextOnPathIterator::Clone() const {
    VYT_TRY {
        return std::shared_ptr<TextOnPathIterator>(new OLTextOnPathIterator(*this));
    }
    VYT_CATCH
}

// On an ellipse 400 long, text of 100 with no offset starts at 100 - 50 = 50 when centred and at
// 200 - 100 = 100 when ending.
bool OLTextOnPathIterator::Start() {
    VYT_TRY {
        if (m_pathType != PathTypeEllipse)
            return TextOnPathIterator::Start();
        const float length = curveLength();
        m_base = m_startOffset;
        if (m_alignment == 2)
            m_base = length * 0.25f - m_textLength * 0.5f + m_startOffset;
        else if (m_alignment == 3)
            m_base = length * 0.5f - m_textLength + m_startOffset;
        return MoveTo(0);
    }
    VYT_CATCH
}

} // namespace ZRN
