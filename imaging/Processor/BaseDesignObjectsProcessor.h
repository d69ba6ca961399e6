#pragma once

#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <memory>
#include <vector>

namespace ZRN {

// A visitor that knows where in the design tree it stands: the design of the
// walk, the design object processed last and the groups entered. It keeps
// hidden items and items on switched-off layers out of the walk: their
// Process is called, but they are not entered.
class BaseDesignObjectsProcessor : public BaseObjectsProcessor {
public:
    // With an empty design the first design entered becomes the design of
    // the walk. Only the plain pointer is kept: the caller keeps the design
    // alive.
    explicit BaseDesignObjectsProcessor(const std::shared_ptr<Design>& design = std::shared_ptr<Design>());

    using BaseObjectsProcessor::Enter;
    using BaseObjectsProcessor::Leave;
    using BaseObjectsProcessor::Process;

    // The object becomes the current design object.
    void Process(BaseDesignObject& object) override;
    bool Enter(Design& object) override;
    // False for an invisible group; otherwise the group becomes the
    // innermost entered group.
    bool Enter(DesignGroup& object) override;
    bool Enter(DesignObject& object) override;
    bool Enter(ImagePlaceholder& object) override;
    void Leave(DesignGroup& object) override;

protected:
    // "Null current design" when the walk has none.
    Design& currentDesign() const;
    // The entered groups' matrices combined, the innermost applied first;
    // all-zero matrices are skipped. The identity outside any group.
    Matrix calcEffectiveMatrixForCurrentGroup() const;
    // The current design object's matrix applied first, then the groups'.
    // Asked in Process of a design object's content, this places the content.
    Matrix calcEffectiveMatrixForCurrentObject() const;
    // The entered group just outside the given one; null for the outermost
    // and for a group not entered.
    DesignGroup* parentOf(const DesignGroup* group) const;
    // The innermost entered group, or null.
    DesignGroup* currentGroup() const;
    // The design object processed last, or null.
    BaseDesignObject* currentObject() const { return m_currentObject; }
    // Not hidden and not on a layer of the design that is switched off. A
    // layer id the design does not know counts as visible.
    bool isVisible(const BaseDesignObject& object) const;

private:
    BaseDesignObject* m_currentObject = nullptr;
    // Outermost first.
    std::vector<DesignGroup*> m_groups;
    Design* m_design;
};

} // namespace ZRN
