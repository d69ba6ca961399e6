#pragma once

#include "imaging/Objects/Function.h"

#include <memory>

namespace ZRN {

// PDF function type 0: a table of samples.
class SampledFunction : public Function {
public:
    SampledFunction();
    static std::shared_ptr<SampledFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
};

} // namespace ZRN
