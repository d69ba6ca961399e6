#include "imaging/Design/DesignGroup.h"

#include "common/Exception.h"
#include "imaging/Objects/CloneFunctor.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <string>

namespace ZRN {

namespace {

uint64_t nextSerialNumber() {
    static uint64_t last = 0;
    return ++last;
}

} // namespace

DesignGroup::DesignGroup(int kind) : m_kind(kind), m_serialNumber(nextSerialNumber()) {}

std::shared_ptr<DesignGroup> DesignGroup::Create(int kind) {
    VYT_TRY {
        return std::make_shared<DesignGroup>(kind);
    }
    VYT_CATCH
}

void DesignGroup::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
        if (!processor.Enter(*this))
            return;
        applyChildren(processor);
        processor.Leave(*this);
    }
    VYT_CATCH
}

void DesignGroup::applyChildren(BaseObjectsProcessor& processor) {
    VYT_TRY {
        for (const std::shared_ptr<BaseDesignObject>& child : m_children)
            child->Apply(processor);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DesignGroup::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DesignGroup> copy = Create(m_kind);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void DesignGroup::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseDesignObject::copyContentFrom(source, share);
        const DesignGroup* other = dynamic_cast<const DesignGroup*>(source);
        if (!other)
            return;
        m_children.resize(other->m_children.size());
        std::transform(other->m_children.begin(), other->m_children.end(), m_children.begin(),
                       CloneFunctor(share));
    }
    VYT_CATCH
}

void DesignGroup::AddObject(const std::shared_ptr<BaseDesignObject>& child) {
    VYT_TRY {
        m_children.push_back(child);
    }
    VYT_CATCH
}

void DesignGroup::CalcGlobalResourceID() {
    VYT_TRY {
        m_globalResourceID = "GR" + std::to_string(m_serialNumber);
    }
    VYT_CATCH
}

} // namespace ZRN
