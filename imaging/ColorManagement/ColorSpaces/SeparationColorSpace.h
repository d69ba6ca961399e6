#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// A single spot colorant with its alternate space and tint transform.
class SeparationColorSpace : public ColorSpace {
public:
    SeparationColorSpace();
    static std::shared_ptr<SeparationColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
