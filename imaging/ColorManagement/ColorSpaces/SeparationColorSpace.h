#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/TintTransform.h"

#include <memory>
#include <string>

namespace ZRN {

class Function;

// A single spot colorant: one tint component (0 no ink, 1 full ink), the
// colorant's name, and the alternate space with the tint transform that
// stands in for the ink where it cannot be printed. The colour tests answer
// for the alternate colour that the tint transform gives.
class SeparationColorSpace : public ColorSpace {
public:
    SeparationColorSpace();
    static std::shared_ptr<SeparationColorSpace> Create();
    // A spot colour that runs from the colour's paper white at tint 0 to the
    // colour itself at tint 1, in the colour's own (device or CIE-based) space.
    static std::shared_ptr<SeparationColorSpace> Create(const std::string& colorantName, const ColorInstance& color);

    const std::string& GetColorantName() const { return m_colorantName; }
    const std::shared_ptr<ColorSpace>& GetAlternateColorSpace() const { return m_alternate; }
    const std::shared_ptr<Function>& GetTintTransform() const { return m_tintTransform; }
    void SetColorantName(const std::string& name);
    void SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate);
    void SetTintTransform(const std::shared_ptr<Function>& tintTransform);

    // `count` tints in, count x (components of the alternate) values out.
    void ExecTintTransform(const float* tints, float* output, size_t count) const;

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;
    ColorInstance GetDefaultColor() override;

    bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsBlack(const std::vector<float>& values, size_t count) const override;
    bool IsNearWhite(const SampleReader& sample) const override;
    bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsWhite(const std::vector<float>& values, size_t count) const override;
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const override;
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    void CalcGlobalResourceID() override;

private:
    using Test = TintTransform::Test;
    bool testTints(Test test, const std::vector<float>& tints, size_t count) const;
    bool testSamples(Test test, const uint8_t* samples, size_t count, int bitsPerComponent) const;

    std::string m_colorantName;
    std::shared_ptr<ColorSpace> m_alternate;
    std::shared_ptr<Function> m_tintTransform;
};

} // namespace ZRN
