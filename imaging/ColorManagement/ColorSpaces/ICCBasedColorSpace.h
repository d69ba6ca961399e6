#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// A colour space defined by an ICC profile.
class ICCBasedColorSpace : public ColorSpace {
public:
    ICCBasedColorSpace();
    static std::shared_ptr<ICCBasedColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
