#pragma once

#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include <vector>

namespace ZRN {

// Common base of the PDF CIE-based spaces Lab, CalGray and CalRGB. The white
// and black points are CIE XYZ values as PDF gives them: they take part in
// identity and export only. The colour tests use the space's own paper white
// (CalGray 1, CalRGB 1 1 1, Lab 100 0 0) and black (zeros), and place them in
// samples through the default decode.
class CIEColorSpace : public ColorSpace {
public:
    const std::vector<float>& GetWhitePoint() const { return m_whitePoint; }
    void SetWhitePoint(const std::vector<float>& whitePoint);
    const std::vector<float>& GetBlackPoint() const { return m_blackPoint; }
    void SetBlackPoint(const std::vector<float>& blackPoint);

    void copyContentFrom(const BaseObject* source, bool share) override;

    // The space's paper white.
    ColorInstance GetDefaultColor() override;
    // Exact comparison with the space's black or white; samples of 8 or 16
    // bits against the reference pixel.
    bool IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsBlack(const std::vector<float>& values, size_t count) const override;
    bool IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const override;
    bool IsWhite(const std::vector<float>& values, size_t count) const override;
    void FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const override;

protected:
    CIEColorSpace(Type type, std::vector<float> blackPoint);

    // The colour's samples at 8 or 16 bits through the default decode,
    // rounded; other depths leave the output as it was.
    void ValuesToReferenceSamples(const std::vector<float>& values, int bitsPerComponent,
                                  std::vector<uint8_t>& samples) const;

    // The paper white's components.
    virtual std::vector<float> whiteColor() const = 0;
    std::vector<float> blackColor() const;
    // Sample i of 8 or 16 bits (16-bit most significant byte first).
    static uint32_t sampleAt(const uint8_t* samples, size_t i, int bitsPerComponent);

private:
    bool equalsColor(const std::vector<float>& reference, const std::vector<float>& values, size_t count) const;
    bool equalsSamples(const std::vector<float>& reference, const uint8_t* samples, size_t count,
                       int bitsPerComponent) const;

    std::vector<float> m_whitePoint;
    std::vector<float> m_blackPoint;
};

} // namespace ZRN
