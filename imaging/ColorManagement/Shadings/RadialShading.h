#pragma once

#include "imaging/ColorManagement/Shadings/Shading.h"

#include <memory>

namespace ZRN {

// Shading type 3: a blend between two circles.
class RadialShading : public Shading {
public:
    static std::shared_ptr<RadialShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
