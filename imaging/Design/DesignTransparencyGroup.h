#pragma once

#include "imaging/Design/DesignSoftMaskGroup.h"

#include <memory>

namespace ZRN {

// A transparency group. Unlike the soft-mask group it derives from, it is
// walked like an ordinary group, and processors see it as a DesignGroup.
class DesignTransparencyGroup : public DesignSoftMaskGroup {
public:
    static std::shared_ptr<DesignTransparencyGroup> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
