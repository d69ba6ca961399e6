#pragma once

#include "imaging/ColorManagement/ColorSpaces/CIEColorSpace.h"

#include <memory>

namespace ZRN {

// The calibrated grey colour space: one component, 0 black to 1 white.
class CalGrayColorSpace : public CIEColorSpace {
public:
    // BlackPoint [0 0 0], Gamma 1.
    CalGrayColorSpace();
    static std::shared_ptr<CalGrayColorSpace> Create();

    float GetGamma() const { return m_gamma; }
    void SetGamma(float gamma);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;

    bool IsNearWhite(const SampleReader& sample) const override;
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    // Samples are bytes, or words at 16 bits with the byte thresholds x 257.
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // "CalGray", WhitePoint, BlackPoint, Gamma.
    void CalcGlobalResourceID() override;
    std::vector<float> whiteColor() const override;

private:
    float m_gamma = 1.0f;
};

} // namespace ZRN
