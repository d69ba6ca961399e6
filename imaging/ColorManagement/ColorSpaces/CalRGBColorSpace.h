#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// The calibrated RGB colour space.
class CalRGBColorSpace : public ColorSpace {
public:
    CalRGBColorSpace();
    static std::shared_ptr<CalRGBColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
