/*
 * Carries one content object through walks, copies and box queries. A walk shows the processor
 * this object first and then its content, while both box queries pass straight to the content.
 */
#include "imaging/Design/DesignObject.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

DesignObject::DesignObject(const std::shared_ptr<Object>& content) : m_content(content) {}

std::shared_ptr<DesignObject> DesignObject::Create(const std::shared_ptr<Object>& content) {
    VYT_TRY {
        return std::make_shared<DesignObject>(content);
    }
    VYT_CATCH
}

// Process is called even without content, but Enter is asked only when there is something to walk.
// Leave pairs with an Enter that returned true.
void DesignObject::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!m_content || !processor.Enter(*this))
            return;
        m_content->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

// The content is shared or cloned here and goes in through the constructor, because this class
// adds nothing to copyContentFrom.
std::shared_ptr<BaseObject> DesignObject::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<Object> content;
        if (m_content)
            content = share ? m_content : CloneAs<Object>(*m_content, false);
        std::shared_ptr<DesignObject> copy = Create(content);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

Rect DesignObject::GetBoundingBox() {
    VYT_TRY {
        return m_content ? m_content->GetBoundingBox() : Rect();
    }
    VYT_CATCH
}

Rect DesignObject::CalcBoundingBox() {
    VYT_TRY {
        return m_content ? m_content->CalcBoundingBox() : Rect();
    }
    VYT_CATCH
}

// Only missing content counts: content that happens to draw nothing still makes this false.
bool DesignObject::IsEmpty() const {
    return !m_content;
}

} // namespace ZRN
