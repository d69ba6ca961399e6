#pragma once

#include "imaging/Design/DesignSoftMaskGroup.h"

#include <memory>

namespace ZRN {

// A transparency group. Unlike the soft-mask group it derives from, it is
// walked like an ordinary group, and processors see it as a DesignGroup.
class DesignTransparencyGroup : public DesignSoftMaskGroup {
public:
    // Empty, with the next identifier; neither isolated nor knockout.
    static std::shared_ptr<DesignTransparencyGroup> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    // The copy has an identifier of its own.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // That of DesignGroup, then both flags.
    void copyContentFrom(const BaseObject* source, bool share) override;

    // PDF "I" of the group dictionary.
    bool IsIsolated() const { return m_isolated; }
    void SetIsolated(bool isolated) { m_isolated = isolated; }
    // PDF "K".
    bool IsKnockout() const { return m_knockout; }
    void SetKnockout(bool knockout) { m_knockout = knockout; }

private:
    bool m_isolated = false;
    bool m_knockout = false;
};

} // namespace ZRN
