/*
 * Tests colours for black and white by exact comparison with a reference colour: zeros for black,
 * and for white whatever the derived class returns from whiteColor(). Float tests compare the
 * numbers directly, while sample tests first convert the reference into one pixel through the
 * default decode. FillWhite writes that same pixel, so a filled run passes IsWhite at the same
 * depth. The stored white and black points play no part in these tests, but changing them discards
 * the global resource ID.
 */
#include "imaging/ColorManagement/ColorSpaces/CIEColorSpace.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/SampleReader.h"

#include <algorithm>

namespace ZRN {

// The white point starts out empty and has to be set separately.
CIEColorSpace::CIEColorSpace(Type type, std::vector<float> blackPoint)
    : ColorSpace(Family::CIEBased, type), m_blackPoint(std::move(blackPoint)) {}

void CIEColorSpace::SetWhitePoint(const std::vector<float>& whitePoint) {
    m_whitePoint = whitePoint;
    // A resource ID may be hashed from the points, as CalGray does, so a stale one must not
    // survive a change.
    ResetGlobalResourceID();
}

void CIEColorSpace::SetBlackPoint(const std::vector<float>& blackPoint) {
    m_blackPoint = blackPoint;
    ResetGlobalResourceID();
}

void CIEColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    // A source that is not CIE-based passes on only what the base class copies; both points then
    // keep their values.
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const CIEColorSpace*>(source);
        if (!other)
            return;
        m_whitePoint = other->m_whitePoint;
        m_blackPoint = other->m_blackPoint;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

std::vector<float> CIEColorSpace::blackColor() const {
    return std::vector<float>(size_t(GetComponentsNumber()), 0.0f);
}

uint32_t CIEColorSpace::sampleAt(const uint8_t* samples, size_t i, int bitsPerComponent) {
    // The index counts single samples, not colours, and any depth other than 16 is read as one
    // byte.
    return bitsPerComponent == 16 ? SampleReader::ReadWord(samples + 2 * i) : samples[i];
}

ColorInstance CIEColorSpace::GetDefaultColor() {
    VYT_TRY {
        const std::vector<float> white = whiteColor();
        return ColorInstance(sharedSpace(), white.data());
    }
    VYT_CATCH
}

void CIEColorSpace::ValuesToReferenceSamples(const std::vector<float>& values, int bitsPerComponent,
                                             std::vector<uint8_t>& samples) const {
    VYT_TRY {
        std::vector<float> decode;
        GetDefaultDecode(decode, bitsPerComponent);
        // Each value as its share of the decode interval.
        std::vector<float> offsets(values.size());
        std::vector<float> spans(values.size());
        for (size_t i = 0; i < values.size(); ++i) {
            // With a decode pair of -100 and 100, the value 0 has offset 100 and span 200, half of
            // full scale. A component without a pair is measured over 0 to 1.
            const float low = 2 * i + 1 < decode.size() ? decode[2 * i] : 0.0f;
            const float high = 2 * i + 1 < decode.size() ? decode[2 * i + 1] : 1.0f;
            offsets[i] = values[i] - low;
            spans[i] = high - low;
        }
        ValuesToSamples(offsets, spans, bitsPerComponent, samples);
    }
    VYT_CATCH
}

bool CIEColorSpace::equalsColor(const std::vector<float>& reference, const std::vector<float>& values,
                                size_t count) const {
    const size_t n = reference.size();
    // The length must match the count exactly. Zero colours with no values compare as equal,
    // whereas equalsSamples returns false for a count of zero.
    if (n == 0 || values.size() != count * n)
        return false;
    for (size_t i = 0; i < values.size(); ++i) {
        // The remainder restarts the reference at each colour: with 3 components, value 4 is
        // compared with component 1.
        if (values[i] != reference[i % n])
            return false;
    }
    return true;
}

bool CIEColorSpace::equalsSamples(const std::vector<float>& reference, const uint8_t* samples, size_t count,
                                  int bitsPerComponent) const {
    // The depth check matters because other depths leave the reference pixel empty, and an empty
    // pixel would match any samples.
    if (!samples || count < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16))
        return false;
    std::vector<uint8_t> pixel;
    ValuesToReferenceSamples(reference, bitsPerComponent, pixel);
    const size_t pixelBytes = pixel.size();
    for (size_t c = 0; c < count; ++c) {
        // Reads count whole pixels, so the buffer must hold them: a 3-component pixel at 16 bits
        // takes 6 bytes.
        if (!std::equal(pixel.begin(), pixel.end(), samples + c * pixelBytes))
            return false;
    }
    return true;
}

bool CIEColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return equalsSamples(blackColor(), samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool CIEColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return equalsColor(blackColor(), values, count);
    }
    VYT_CATCH
}

bool CIEColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return equalsSamples(whiteColor(), samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool CIEColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return equalsColor(whiteColor(), values, count);
    }
    VYT_CATCH
}

void CIEColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    // Unusable arguments leave the buffer untouched; otherwise it must have room for count whole
    // pixels.
    VYT_TRY {
        if (!samples || count < 1 || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return;
        std::vector<uint8_t> pixel;
        ValuesToReferenceSamples(whiteColor(), bitsPerComponent, pixel);
        for (size_t c = 0; c < count; ++c)
            std::copy(pixel.begin(), pixel.end(), samples + c * pixel.size());
    }
    VYT_CATCH
}

} // namespace ZRN
