#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// Several colorants with their alternate space and tint transform.
class DeviceNColorSpace : public ColorSpace {
public:
    DeviceNColorSpace();
    static std::shared_ptr<DeviceNColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
