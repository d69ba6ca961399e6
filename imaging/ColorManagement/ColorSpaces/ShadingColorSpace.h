#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// The colour space of shading colours: their colours come from the shading
// itself.
class ShadingColorSpace : public ColorSpace {
public:
    ShadingColorSpace();
    static std::shared_ptr<ShadingColorSpace> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
