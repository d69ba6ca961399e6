/*
 * Restores the ordinary walk over children that the soft-mask base leaves out, and extends copying
 * with the blending settings. Identifiers come from the base constructor, so masks and
 * transparency groups draw on one count.
 */
#include "imaging/Design/DesignTransparencyGroup.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<DesignTransparencyGroup> DesignTransparencyGroup::Create() {
    VYT_TRY {
        return std::make_shared<DesignTransparencyGroup>();
    }
    VYT_CATCH
}

// The inherited Apply stops after Process, so the descent is spelled out here. When Enter
// declines, neither the children nor Leave are reached.
void DesignTransparencyGroup::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        applyChildren(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DesignTransparencyGroup::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignTransparencyGroup> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// Goes through the soft-mask copy, so the backdrop and transfer come along too. The colour space
// object is shared with the source whatever the flag says.
void DesignTransparencyGroup::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        DesignSoftMaskGroup::copyContentFrom(source, share);
        const DesignTransparencyGroup* other = dynamic_cast<const DesignTransparencyGroup*>(source);
        if (!other)
            return;
        m_isolated = other->m_isolated;
        m_knockout = other->m_knockout;
        m_colorSpace = other->m_colorSpace;
    }
    VYT_CATCH
}

} // namespace ZRN
