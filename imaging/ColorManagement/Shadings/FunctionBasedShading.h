#pragma once

#include "imaging/ColorManagement/Shadings/Shading.h"

#include <memory>

namespace ZRN {

// Shading type 1: colours given by a function of x and y.
class FunctionBasedShading : public Shading {
public:
    static std::shared_ptr<FunctionBasedShading> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
