#pragma once

#include "imaging/ColorManagement/Shadings/AxialShading.h"

#include <memory>

namespace ZRN {

// Shading type 3: a blend between two circles, given in Coords as
// x0 y0 r0 x1 y1 r1. Visitors see it as a shading of its own kind.
class RadialShading : public AxialShading {
public:
    RadialShading();
    static std::shared_ptr<RadialShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
