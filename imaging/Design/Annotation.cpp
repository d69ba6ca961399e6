/*
 * Stores an annotation's contents text and rectangle and copies them between annotations.
 */
#include "imaging/Design/Annotation.h"

#include "common/Exception.h"

namespace ZRN {

Annotation::Annotation(int kind) : m_kind(kind) {}

// The kind is not copied, so the target keeps the one it was built with. A source of another class
// passes on only its base part.
void Annotation::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const Annotation* other = dynamic_cast<const Annotation*>(source);
        if (!other)
            return;
        m_contents = other->m_contents;
        m_rect = other->m_rect;
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> Annotation::GetAppearance() const {
    return std::shared_ptr<BaseObject>();
}

void Annotation::SetContents(const std::string& contents) {
    VYT_TRY {
        m_contents = contents;
    }
    VYT_CATCH
}

} // namespace ZRN
