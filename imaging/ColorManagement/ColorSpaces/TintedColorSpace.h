#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/TintTransform.h"

#include <memory>

namespace ZRN {

class Function;

// Common base of the Separation and DeviceN spaces: a colour is one tint per
// colorant (0 no ink, 1 full ink), and the alternate space with the tint
// transform stands in for the inks where they cannot be printed. The black,
// white and neutral tests answer for the alternate colour that the tint
// transform gives.
class TintedColorSpace : public ColorSpace {
public:
    const std::shared_ptr<ColorSpace>& GetAlternateColorSpace() const { return m_alternate; }
    void SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate);
    const std::shared_ptr<Function>& GetTintTransform() const { return m_tintTransform; }
    void SetTintTransform(const std::shared_ptr<Function>& tintTransform);

    // `count` colours of GetComponentsNumber() tints in, count x (components
    // of the alternate) values out. "Null tint transform function" without
    // a transform.
    void ExecTintTransform(const float* tints, float* output, size_t count) const;

    // The alternate stays shared (it belongs to the colour manager), the
    // tint transform is cloned.
    void copyContentFrom(const BaseObject* source, bool share) override;

    bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsBlack(const std::vector<float>& values, size_t count) const override;
    bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsWhite(const std::vector<float>& values, size_t count) const override;
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;

    // Tints of GetComponentsNumber() inks per colour. One intermediate tint
    // decides; otherwise any full tint makes the inks solid.
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    // No ink: every tint 0 (8 or 16 bits; other depths are left alone).
    void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const override;
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // `alternateRequired`: the tests fail with "Null alternate color space"
    // rather than answer false when there is no alternate.
    TintedColorSpace(Type type, bool alternateRequired);

private:
    using Test = TintTransform::Test;
    bool testTints(Test test, const std::vector<float>& tints, size_t count) const;
    bool testSamples(Test test, const uint8_t* samples, size_t count, int bitsPerComponent) const;

    bool m_alternateRequired;
    std::shared_ptr<ColorSpace> m_alternate;
    std::shared_ptr<Function> m_tintTransform;
};

} // namespace ZRN
