#pragma once

#include "imaging/ColorManagement/ColorSpaces/CIEColorSpace.h"

#include <memory>
#include <vector>

namespace ZRN {

// The CIE L*a*b* colour space: L from 0 to 100, a and b over the Range.
class LabColorSpace : public CIEColorSpace {
public:
    // BlackPoint [0 0 0], or none with noBlackPoint; Range [-100 100 -100 100].
    explicit LabColorSpace(bool noBlackPoint = false);
    static std::shared_ptr<LabColorSpace> Create(bool noBlackPoint = false);

    const std::vector<float>& GetRange() const { return m_range; }
    void SetRange(const std::vector<float>& range);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;
    // [0 100] followed by the Range.
    void GetDefaultDecode(std::vector<float>& decode, int bitsPerComponent) const override;

    bool IsNearWhite(const SampleReader& sample) const override;
    // a = b = 0 (samples: at the zero reference of a and b).
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    // Colour as soon as |a| or |b| passes the tolerance (0.001; samples 8,
    // 16 at 16 bits); grey when some L lies beyond it from black and white.
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    // A tint means nothing to Lab: the colours stay as they are.
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // "LAB", WhitePoint, BlackPoint, Range.
    void CalcGlobalResourceID() override;
    std::vector<float> whiteColor() const override;

private:
    std::vector<float> m_range;
};

} // namespace ZRN
