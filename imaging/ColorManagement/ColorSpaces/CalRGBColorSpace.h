#pragma once

#include "imaging/ColorManagement/ColorSpaces/CIEColorSpace.h"

#include <memory>
#include <vector>

namespace ZRN {

// The calibrated RGB colour space: three components, 0 to 1.
class CalRGBColorSpace : public CIEColorSpace {
public:
    // BlackPoint [0 0 0], Gamma [1 1 1], identity Matrix.
    CalRGBColorSpace();
    static std::shared_ptr<CalRGBColorSpace> Create();

    const std::vector<float>& GetGamma() const { return m_gamma; }
    void SetGamma(const std::vector<float>& gamma);
    // Nine numbers in PDF order.
    const std::vector<float>& GetMatrix() const { return m_matrix; }
    void SetMatrix(const std::vector<float>& matrix);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;

    bool IsNearWhite(const SampleReader& sample) const override;
    // Three equal components.
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    // Samples are bytes, or words at 16 bits with the byte thresholds x 257.
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // "CalRGB", WhitePoint, BlackPoint, Gamma, Matrix.
    void CalcGlobalResourceID() override;
    std::vector<float> whiteColor() const override;

private:
    std::vector<float> m_gamma;
    std::vector<float> m_matrix;
};

} // namespace ZRN
