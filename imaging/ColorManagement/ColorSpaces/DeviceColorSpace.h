#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// DeviceGray, DeviceRGB or DeviceCMYK.
class DeviceColorSpace : public ColorSpace {
public:
    static std::shared_ptr<DeviceColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
