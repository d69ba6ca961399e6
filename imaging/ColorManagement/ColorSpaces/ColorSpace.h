#pragma once

#include "imaging/ColorManagement/ColorInstance.h"
#include "imaging/ColorManagement/ColorMode.h"
#include "imaging/Objects/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ZRN {

class SampleReader;

// A colour space of the design model, kept in the colour manager and shared by
// the colours that use it.
//
// "count" below is a number of colours of n components each. Float tests take
// exactly count x n values; sample tests take count x n samples of 8 bits, or
// of 16 bits most significant byte first (as PDF stores them), and answer
// false at other depths.
class ColorSpace : public Object {
public:
    // Conversions and tint transforms accept only device and CIE-based targets.
    enum class Family : int { Device = 0, CIEBased = 1, Special = 2, DesignNamed = 3 };
    enum class Type : int {
        Device = 0,
        Lab = 1,
        CalRGB = 2,
        CalGray = 3,
        ICCBased = 4,
        Separation = 5,
        DeviceN = 6,
        Indexed = 7,
        Pattern = 8,
        Shading = 9,
        DesignNamed = 10,
    };

    ColorSpace(Family family, Type type);

    void Apply(BaseObjectsProcessor& processor) override;

    Family GetFamily() const { return m_family; }
    Type GetType() const { return m_type; }

    virtual std::string GetFamilyName() const;
    virtual bool IsValidComponents(const std::vector<float>& components) const;
    virtual int GetComponentsNumber() const;
    // 0 and 1 for every component.
    virtual void GetDefaultDecode(std::vector<float>& decode, int bitsPerComponent) const;
    // Paper white in this space.
    virtual ColorInstance GetDefaultColor();

    virtual bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const;
    virtual bool IsBlack(const std::vector<float>& values, size_t count) const;
    virtual bool IsNearWhite(const SampleReader& sample) const;
    virtual bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const;
    virtual bool IsWhite(const std::vector<float>& values, size_t count) const;
    virtual bool IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const;
    virtual bool IsNeutral(const std::vector<float>& values, size_t count) const;
    // The byte form takes one byte per component whatever the depth says.
    virtual ColorMode GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const;
    virtual ColorMode GetColorMode(const std::vector<float>& values, size_t count) const;
    virtual void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const;
    virtual void ApplyTint(float tint, float* values, size_t count) const;

    // Packs values[i] / divisors[i], clamped to 0..1, as 8-bit samples or
    // 16-bit samples most significant byte first; a zero divisor gives 0. Other depths
    // leave the output as it was.
    static void ValuesToSamples(const std::vector<float>& values, const std::vector<float>& divisors,
                                int bitsPerComponent, std::vector<uint8_t>& samples);

protected:
    std::shared_ptr<ColorSpace> sharedSpace();

private:
    Family m_family;
    Type m_type;
};

} // namespace ZRN
