/*
 * Carries a shading and an optional clip through the object model: Apply hands the fill to the
 * processor, and Clone creates an empty fill and lets copyContentFrom complete it.
 */
#include "imaging/Objects/ShadingFill.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<ShadingFill> ShadingFill::Create() {
    VYT_TRY {
        return std::make_shared<ShadingFill>();
    }
    VYT_CATCH
}

void ShadingFill::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ShadingFill::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ShadingFill> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base part is copied first, so a source of another type still hands over that part. The
// shading pointer is shared whatever share says; the flag only reaches the base copy and the clip.
void ShadingFill::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const ShadingFill* other = dynamic_cast<const ShadingFill*>(source);
        if (!other)
            return;
        m_shading = other->m_shading;
        if (other->m_clip)
            m_clip = CloneAs<Object>(*other->m_clip, share);
    }
    VYT_CATCH
}

Rect ShadingFill::CalcBoundingBox() {
    VYT_TRY {
        return m_shading ? m_shading->GetBBox() : Rect();
    }
    VYT_CATCH
}

} // namespace ZRN
