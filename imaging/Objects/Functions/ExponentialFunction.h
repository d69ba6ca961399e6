#pragma once

#include "imaging/Objects/Function.h"

#include <memory>
#include <vector>

namespace ZRN {

// PDF function type 2: one input x gives C0 + x^N x (C1 - C0) per output.
class ExponentialFunction : public Function {
public:
    ExponentialFunction();
    static std::shared_ptr<ExponentialFunction> Create();

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // One output per C0 entry, whatever the Range holds.
    int GetOutputsCount() const override;
    // Fails with "Invalid exponential function" without a Domain pair or
    // when C0 and C1 differ in length.
    void Evaluate(const float* inputs, float* outputs, int count) override;

    float GetN() const { return m_n; }
    const std::vector<float>& GetC0() const { return m_c0; }
    const std::vector<float>& GetC1() const { return m_c1; }
    void SetN(float n);
    void SetC0(const std::vector<float>& c0);
    void SetC1(const std::vector<float>& c1);

protected:
    void CalcGlobalResourceID() override;

private:
    float m_n = 1.0f;
    std::vector<float> m_c0;
    std::vector<float> m_c1;
};

} // namespace ZRN
