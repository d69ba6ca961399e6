#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>
#include <vector>

namespace ZRN {

class ColorManager;
class ICCColorProfile;

// A colour space defined by an ICC profile, with N components, an optional
// Range and an alternate device space that answers the colour tests.
//
// The identifier is "_" followed by the profile's identifier: spaces over the
// same profile bytes are one resource whatever their N, Range or alternate.
class ICCBasedColorSpace : public ColorSpace {
public:
    ICCBasedColorSpace();
    static std::shared_ptr<ICCBasedColorSpace> Create();

    // N and the alternate from the profile, which must be set first:
    // DeviceGray, DeviceRGB (also for Lab) or DeviceCMYK of the manager.
    // Raises "Unsupported ICC color space" for other data spaces.
    bool InitializeFromDataSource(const ColorManager& manager);

    void SetProfile(const std::shared_ptr<ICCColorProfile>& profile);
    const std::shared_ptr<ICCColorProfile>& GetProfile() const { return m_profile; }
    // A null space raises "Null alternate color space".
    void SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate);
    const std::shared_ptr<ColorSpace>& GetAlternateColorSpace() const { return m_alternate; }
    // A Range of another length becomes [0 1] per component.
    void SetComponentsNumber(int n);
    void SetRange(const std::vector<float>& range) { m_range = range; }
    const std::vector<float>& GetRange() const { return m_range; }

    void Apply(BaseObjectsProcessor& processor) override;
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // N, Range and the shared alternate; the profile cloned with the flag.
    void copyContentFrom(const BaseObject* source, bool share) override;

    std::string GetFamilyName() const override;
    bool IsValidComponents(const std::vector<float>& components) const override;
    int GetComponentsNumber() const override;
    // The Range when set.
    void GetDefaultDecode(std::vector<float>& decode, int bitsPerComponent) const override;
    ColorInstance GetDefaultColor() override;

    bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsBlack(const std::vector<float>& values, size_t count) const override;
    // By N, whatever the alternate says.
    bool IsNearWhite(const SampleReader& sample) const override;
    bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsWhite(const std::vector<float>& values, size_t count) const override;
    bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsNeutral(const std::vector<float>& values, size_t count) const override;
    ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    ColorMode GetColorMode(const std::vector<float>& values, size_t count) const override;
    void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const override;
    // By N: grey and RGB towards 1, CMYK towards 0.
    void ApplyTint(float tint, float* values, size_t count) const override;

protected:
    // "Null ICC profile" without a profile.
    void CalcGlobalResourceID() override;

private:
    int m_n = 0;
    std::vector<float> m_range;
    std::shared_ptr<ColorSpace> m_alternate;
    std::shared_ptr<ICCColorProfile> m_profile;
};

} // namespace ZRN
