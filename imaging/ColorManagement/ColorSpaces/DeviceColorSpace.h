/*
 * Declares one colour space class for the three device families, told apart by a Kind that is
 * given at construction and read back through GetKind. The colour tests, the white fill and the
 * tinting override the ColorSpace interface, so callers can use a device space without knowing its
 * family. Most tests come in two forms, one for raw samples of a given bit depth and one for float
 * values.
 */
#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <memory>

namespace ZRN {

// DeviceGray, DeviceRGB or DeviceCMYK. Its resource identifier is its family
// name, so the colour manager finds the device spaces by name.
class DeviceColorSpace : public ColorSpace {
public:
    enum class Kind : int { Gray = 0, RGB = 1, CMYK = 2 };

    explicit DeviceColorSpace(Kind kind);
    // Without an argument this gives DeviceGray.
    static std::shared_ptr<DeviceColorSpace> Create(Kind kind = Kind::Gray);

    Kind GetKind() const { return m_kind; }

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

private:
    Kind m_kind;
    // Held beside the kind because the enum values 0, 1 and 2 are not the component counts 1, 3
    // and 4; the two fields must agree.
    int m_componentsNumber;
};

} // namespace ZRN
