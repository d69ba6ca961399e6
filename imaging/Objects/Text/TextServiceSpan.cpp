/*
 * Lets a layout instruction travel through a line as an ordinary text unit: it can be created,
 * handed to a processor and cloned with its kind, value and fill character.
 */
#include "imaging/Objects/Text/TextServiceSpan.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<TextServiceSpan> TextServiceSpan::Create(int kind, float value) {
    VYT_TRY {
        return std::make_shared<TextServiceSpan>(kind, value);
    }
    VYT_CATCH
}

void TextServiceSpan::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextServiceSpan::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextServiceSpan> copy = Create(m_kind, m_value);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base part is copied first, from whatever source is given; a source that is no service span
// then leaves kind, value and fill character as they were. Clone relies on this for the fill
// character, which Create does not take.
void TextServiceSpan::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TextUnit::copyContentFrom(source, share);
        const TextServiceSpan* other = dynamic_cast<const TextServiceSpan*>(source);
        if (!other)
            return;
        m_value = other->m_value;
        m_kind = other->m_kind;
        m_fillChar = other->m_fillChar;
    }
    VYT_CATCH
}

} // namespace ZRN
