#pragma once

#include "imaging/Objects/Function.h"

#include <memory>
#include <vector>

namespace ZRN {

// PDF function type 3: cuts its one-input domain into parts, each served by a
// sub-function. Walks visit the sub-functions as children.
//
// One sub-function may serve several parts, at any depth. A walk visits each
// distinct function once, and a copy copies it once and shares the copy
// wherever the original was shared.
//
// Sub-functions may themselves be stitching functions, to a depth of
// MaxNestingDepth; deeper nesting (or a function that contains itself) fails
// with "Invalid stitching function" in evaluation, copying, walks and the
// resource identifier instead of exhausting the native stack.
class StitchingFunction : public Function {
public:
    static constexpr int MaxNestingDepth = 32;

    StitchingFunction();
    static std::shared_ptr<StitchingFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The Range pairs when there are any, else the first sub-function's count.
    int GetOutputsCount() const override;
    // Fails with "Invalid stitching function" without sub-functions, a Domain
    // pair, enough Bounds or Encode values, or when a sub-function does not
    // take one input and give GetOutputsCount outputs.
    void Evaluate(const float* inputs, float* outputs, int count) override;

    const std::vector<std::shared_ptr<Function>>& GetFunctions() const { return m_functions; }
    const std::vector<float>& GetBounds() const { return m_bounds; }
    const std::vector<float>& GetEncode() const { return m_encode; }
    void SetFunctions(const std::vector<std::shared_ptr<Function>>& functions);
    void SetBounds(const std::vector<float>& bounds);
    void SetEncode(const std::vector<float>& encode);

protected:
    void CalcGlobalResourceID() override;
    void discardDerived() override { m_prepared = false; }

private:
    void prepare();

    std::vector<float> m_encode;
    std::vector<float> m_bounds;
    // Derived: per sub-function, Encode width over the width of its part.
    std::vector<float> m_scale;
    std::vector<std::shared_ptr<Function>> m_functions;
    bool m_prepared = false;
};

} // namespace ZRN
