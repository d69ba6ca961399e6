#pragma once

#include "imaging/ColorManagement/Shadings/Shading.h"

#include <memory>

namespace ZRN {

// Shading type 2: a blend along an axis.
class AxialShading : public Shading {
public:
    static std::shared_ptr<AxialShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
