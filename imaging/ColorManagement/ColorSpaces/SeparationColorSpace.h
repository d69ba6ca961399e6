#pragma once

#include "imaging/ColorManagement/ColorSpaces/TintedColorSpace.h"

#include <memory>
#include <string>

namespace ZRN {

// A single spot colorant: one tint component (0 no ink, 1 full ink), the
// colorant's name, and the alternate space with the tint transform that
// stands in for the ink where it cannot be printed. The colour tests answer
// for the alternate colour that the tint transform gives.
class SeparationColorSpace : public TintedColorSpace {
public:
    SeparationColorSpace();
    static std::shared_ptr<SeparationColorSpace> Create();
    // A spot colour that runs from the colour's paper white at tint 0 to the
    // colour itself at tint 1, in the colour's own (device or CIE-based) space.
    static std::shared_ptr<SeparationColorSpace> Create(const std::string& colorantName, const ColorInstance& color);

    const std::string& GetColorantName() const { return m_colorantName; }
    void SetColorantName(const std::string& name);

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;
    ColorInstance GetDefaultColor() override;

    bool IsNearWhite(const SampleReader& sample) const override;

protected:
    void CalcGlobalResourceID() override;

private:
    std::string m_colorantName;
};

} // namespace ZRN
