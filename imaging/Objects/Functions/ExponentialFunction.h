#pragma once

#include "imaging/Objects/Function.h"

#include <memory>

namespace ZRN {

// PDF function type 2: an exponential interpolation between two sets of values.
class ExponentialFunction : public Function {
public:
    ExponentialFunction();
    static std::shared_ptr<ExponentialFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
