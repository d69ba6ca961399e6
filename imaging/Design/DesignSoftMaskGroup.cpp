/*
 * Gives each mask group its own identifier and keeps its children out of ordinary walks. A copy is
 * made through the constructor, which draws a new number, and then receives the source's content
 * without its identifier.
 */
#include "imaging/Design/DesignSoftMaskGroup.h"

#include "common/Exception.h"
#include "imaging/Objects/Function.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

namespace {

// Counts up before returning, so the first identifier of a run is "SM1" and the next "SM2".
unsigned long long nextIdNumber() {
    static unsigned long long last = 0;
    return ++last;
}

} // namespace

DesignSoftMaskGroup::DesignSoftMaskGroup() : DesignGroup(3), m_id("SM" + std::to_string(nextIdNumber())) {}

std::shared_ptr<DesignSoftMaskGroup> DesignSoftMaskGroup::Create() {
    VYT_TRY {
        return std::make_shared<DesignSoftMaskGroup>();
    }
    VYT_CATCH
}

void DesignSoftMaskGroup::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DesignSoftMaskGroup::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignSoftMaskGroup> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source that is a plain DesignGroup gives its group content, and the backdrop and transfer stay
// as they were.
void DesignSoftMaskGroup::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        DesignGroup::copyContentFrom(source, share);
        if (auto other = dynamic_cast<const DesignSoftMaskGroup*>(source)) {
            m_backdrop = other->m_backdrop;
            // The function object is shared with the source even when the share flag is false.
            m_transfer = other->m_transfer;
        }
    }
    VYT_CATCH
}

} // namespace ZRN
