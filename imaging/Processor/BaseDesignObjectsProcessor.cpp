/*
 * Tracks where a walk over a design stands, so that placement, parent and visibility can be
 * answered from it. Enter pushes a visible group and Leave pops it, which keeps m_groups ordered
 * from outermost to innermost; Process notes the object last met. Hidden groups, objects and
 * placeholders, and those on an invisible layer, are refused by Enter.
 */
#include "imaging/Processor/BaseDesignObjectsProcessor.h"

#include "common/Exception.h"
#include "imaging/Design/BaseDesignObject.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/Design/DesignLayer.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/ImagePlaceholder.h"

namespace ZRN {

// Only a raw pointer is kept, so the design must outlive its use here. A null design is allowed:
// the first one entered then takes its place.
BaseDesignObjectsProcessor::BaseDesignObjectsProcessor(const std::shared_ptr<Design>& design)
    : m_design(design.get()) {}

void BaseDesignObjectsProcessor::Process(BaseDesignObject& object) {
    VYT_TRY {
        BaseObjectsProcessor::Process(object);
        m_currentObject = &object;
    }
    VYT_CATCH
}

bool BaseDesignObjectsProcessor::Enter(Design& object) {
    VYT_TRY {
        if (!BaseObjectsProcessor::Enter(object))
            return false;
        if (!m_design)
            m_design = &object;
        return true;
    }
    VYT_CATCH
}

// A refused group is not pushed, so Leave must be called only for a group whose Enter answered
// true; otherwise it would pop another group.
bool BaseDesignObjectsProcessor::Enter(DesignGroup& object) {
    VYT_TRY {
        if (!BaseObjectsProcessor::Enter(object) || !isVisible(object))
            return false;
        m_groups.push_back(&object);
        return true;
    }
    VYT_CATCH
}

bool BaseDesignObjectsProcessor::Enter(DesignObject& object) {
    VYT_TRY {
        return BaseObjectsProcessor::Enter(object) && isVisible(object);
    }
    VYT_CATCH
}

bool BaseDesignObjectsProcessor::Enter(ImagePlaceholder& object) {
    VYT_TRY {
        return BaseObjectsProcessor::Enter(object) && isVisible(object);
    }
    VYT_CATCH
}

void BaseDesignObjectsProcessor::Leave(DesignGroup& object) {
    VYT_TRY {
        BaseObjectsProcessor::Leave(object);
        if (!m_groups.empty())
            m_groups.pop_back();
    }
    VYT_CATCH
}

Design& BaseDesignObjectsProcessor::currentDesign() const {
    VYT_TRY {
        if (!m_design)
            VYT_THROW("Null current design");
        return *m_design;
    }
    VYT_CATCH
}

Matrix BaseDesignObjectsProcessor::calcEffectiveMatrixForCurrentGroup() const {
    VYT_TRY {
        Matrix result;
        for (const DesignGroup* group : m_groups) {
            if (!group->GetMatrix().IsNull())
                result.PreMultiply(group->GetMatrix());
        }
        return result;
    }
    VYT_CATCH
}

Matrix BaseDesignObjectsProcessor::calcEffectiveMatrixForCurrentObject() const {
    VYT_TRY {
        Matrix result = calcEffectiveMatrixForCurrentGroup();
        if (m_currentObject)
            result.PreMultiply(m_currentObject->GetMatrix());
        return result;
    }
    VYT_CATCH
}

// With the stack [A, B, C], parentOf(B) matches at i = 2 and returns A. The outermost group and a
// group not on the stack both give null.
DesignGroup* BaseDesignObjectsProcessor::parentOf(const DesignGroup* group) const {
    VYT_TRY {
        for (size_t i = m_groups.size(); i > 1; --i) {
            if (m_groups[i - 1] == group)
                return m_groups[i - 2];
        }
        return nullptr;
    }
    VYT_CATCH
}

DesignGroup* BaseDesignObjectsProcessor::currentGroup() const {
    return m_groups.empty() ? nullptr : m_groups.back();
}

// A negative layer id means no layer, and an id for which the design returns no layer counts as
// visible. An object with a layer id needs a current design, or currentDesign throws.
bool BaseDesignObjectsProcessor::isVisible(const BaseDesignObject& object) const {
    VYT_TRY {
        if (object.IsHidden())
            return false;
        if (object.GetLayerId() < 0)
            return true;
        std::shared_ptr<DesignLayer> layer = currentDesign().GetLayer(object.GetLayerId());
        return !layer || layer->IsVisible();
    }
    VYT_CATCH
}

} // namespace ZRN
