/*
 * Copies the state common to items of the design tree and sets their tag.
 */
#include "imaging/Design/BaseDesignObject.h"

#include "common/Exception.h"

namespace ZRN {

void BaseDesignObject::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const BaseDesignObject* other = dynamic_cast<const BaseDesignObject*>(source);
        if (!other)
            return;
        m_matrix = other->m_matrix;
        m_displayOnly = other->m_displayOnly;
        m_hidden = other->m_hidden;
        m_tag = other->m_tag;
        m_contentMarks = other->m_contentMarks;
        m_layerId = other->m_layerId;
    }
    VYT_CATCH
}

// An empty tag puts in a fresh holder instead of storing an empty string, so the item holds no
// string again and copies that shared the old tag keep it.
void BaseDesignObject::SetTag(const std::string& tag) {
    VYT_TRY {
        if (tag.empty())
            m_tag = CopyOnChange<std::string>();
        else
            m_tag.Set(tag);
    }
    VYT_CATCH
}

} // namespace ZRN
