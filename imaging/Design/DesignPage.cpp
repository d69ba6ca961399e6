#include "imaging/Design/DesignPage.h"

#include "common/Exception.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

DesignPage::DesignPage(Design* design)
    : m_design(design), m_group(DesignGroup::Create(2)), m_id(design ? design->NextPageId() : 0) {}

std::shared_ptr<DesignPage> DesignPage::Create(Design* design) {
    VYT_TRY {
        return std::make_shared<DesignPage>(design);
    }
    VYT_CATCH
}

void DesignPage::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        if (m_group)
            m_group->Apply(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DesignPage::Clone(bool) const {
    return std::shared_ptr<BaseObject>();
}

std::shared_ptr<DesignPage> DesignPage::Clone(Design* design, bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignPage> copy = Create(design);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void DesignPage::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseDesignObject::copyContentFrom(source, share);
        const DesignPage* other = dynamic_cast<const DesignPage*>(source);
        if (!other)
            return;
        m_id = other->m_id;
        if (other->m_group)
            m_group = CloneAs<DesignGroup>(*other->m_group, share);
    }
    VYT_CATCH
}

} // namespace ZRN
