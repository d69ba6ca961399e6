#pragma once

#include "imaging/Design/DesignGroup.h"

#include <memory>

namespace ZRN {

// A form group used as a soft mask. Path styles refer to it and the design
// keeps it by identifier; a walk never descends into it on its own.
class DesignSoftMaskGroup : public DesignGroup {
public:
    DesignSoftMaskGroup();
    static std::shared_ptr<DesignSoftMaskGroup> Create();

    // Process only: the mask's children are not walked from here.
    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
