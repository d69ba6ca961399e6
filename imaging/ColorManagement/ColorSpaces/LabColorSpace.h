#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// The CIE L*a*b* colour space.
class LabColorSpace : public ColorSpace {
public:
    LabColorSpace();
    static std::shared_ptr<LabColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
