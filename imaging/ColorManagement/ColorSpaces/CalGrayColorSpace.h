#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// The calibrated grey colour space.
class CalGrayColorSpace : public ColorSpace {
public:
    CalGrayColorSpace();
    static std::shared_ptr<CalGrayColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
