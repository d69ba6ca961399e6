/*
 * Supplies the default box of a text node: stored size and position, their copy, and the steps
 * that change them. GetBoundingRect goes through the virtual getters, so a subclass that computes
 * its width or position is boxed by its own answers.
 */
#include "imaging/Objects/Text/TextUnit.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

void TextUnit::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// A source that is not a TextUnit still gives its base part; size and position then stay as they
// were.
void TextUnit::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const TextUnit* other = dynamic_cast<const TextUnit*>(source);
        if (!other)
            return;
        m_width = other->m_width;
        m_height = other->m_height;
        m_x = other->m_x;
        m_y = other->m_y;
    }
    VYT_CATCH
}

Rect TextUnit::GetBoundingRect() const {
    VYT_TRY {
        float x = GetX(), y = GetY();
        return Rect(x, y, x + GetWidth(), y + GetHeight());
    }
    VYT_CATCH
}

void TextUnit::SetPosition(float x, float y) {
    m_x = x;
    m_y = y;
}

void TextUnit::Move(float dx, float dy) {
    m_x += dx;
    m_y += dy;
}

void TextUnit::SetSize(float width, float height) {
    m_width = width;
    m_height = height;
}

} // namespace ZRN
