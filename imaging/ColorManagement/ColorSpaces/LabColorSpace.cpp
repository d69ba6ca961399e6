/*
 * Answers for runs of L*a*b* pixels whether they are neutral and how much colour they hold, and
 * keeps the Range of a and b. Pixels are interleaved triples, and count means pixels, not values.
 * The packed forms first encode their reference colours with ValuesToReferenceSamples at the same
 * depth and compare codes, while the float forms compare with the Lab numbers directly. Both
 * GetColorMode forms reduce a pixel to a shade in labShade and leave the combining to
 * accumulateColorMode. The Range is the one field added to the CIE base, and it feeds both the
 * default decode and the identifier.
 */
#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

using Shade = ColorShade;

// A pixel's shade from its distances to the white and black references and
// of a and b from their zero.
template <class Distance>
Shade labShade(Distance fromWhite, Distance fromBlack, Distance a, Distance b, Distance tolerance, bool white) {
    // White must be settled first: its distances are all within the tolerance, so the tests below
    // would let it fall through to Solid.
    if (white)
        return Shade::White;
    // Colour outranks lightness: a mid-grey L with a strong a is Chromatic, not Intermediate.
    if (a > tolerance || b > tolerance)
        return Shade::Chromatic;
    // Both distances must pass the tolerance. With float values, L = 50 is 50 away from either end
    // and counts as Intermediate, while L = 0 is 0 away from black and ends as Solid.
    if (fromWhite > tolerance && fromBlack > tolerance)
        return Shade::Intermediate;
    return Shade::Solid;
}

} // namespace

// An empty vector stands for an absent black point. The range runs a min, a max, b min, b max.
LabColorSpace::LabColorSpace(bool noBlackPoint)
    : CIEColorSpace(Type::Lab, noBlackPoint ? std::vector<float>() : std::vector<float>{0, 0, 0}),
      m_range{-100, 100, -100, 100} {}

std::shared_ptr<LabColorSpace> LabColorSpace::Create(bool noBlackPoint) {
    VYT_TRY {
        return std::make_shared<LabColorSpace>(noBlackPoint);
    }
    VYT_CATCH
}

// The four numbers must come as a min, a max, b min, b max, because GetDefaultDecode appends them
// as they stand. The identifier covers the range, so it is dropped here.
void LabColorSpace::SetRange(const std::vector<float>& range) {
    m_range = range;
    ResetGlobalResourceID();
}

void LabColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> LabColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<LabColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The base part is copied whatever the source is; a source that is not Lab leaves the range as it
// was.
void LabColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        CIEColorSpace::copyContentFrom(source, share);
        if (const auto* other = dynamic_cast<const LabColorSpace*>(source))
            m_range = other->m_range;
    }
    VYT_CATCH
}

void LabColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash(md5).Text("LAB").Floats(GetWhitePoint()).Floats(GetBlackPoint()).Floats(m_range);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

std::vector<float> LabColorSpace::whiteColor() const {
    return {100.0f, 0.0f, 0.0f};
}

std::string LabColorSpace::GetFamilyName() const {
    return "Lab";
}

bool LabColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == 3;
}

int LabColorSpace::GetComponentsNumber() const {
    return 3;
}

// The bit depth plays no part, since the decode gives real Lab values: the initial range yields [0
// 100 -100 100 -100 100].
void LabColorSpace::GetDefaultDecode(std::vector<float>& decode, int) const {
    VYT_TRY {
        decode.assign({0.0f, 100.0f});
        decode.insert(decode.end(), m_range.begin(), m_range.end());
    }
    VYT_CATCH
}

bool LabColorSpace::IsNearWhite(const SampleReader&) const {
    return false;
}

// The zero of a and b is not code 0 when their range reaches below zero, so Lab (0, 0, 0) is
// encoded and its second and third codes serve as the reference. The match is exact, with no
// tolerance, and L is ignored. Null samples or a depth other than 8 or 16 give false; a count of 0
// with usable input gives true.
bool LabColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return false;
        std::vector<uint8_t> zero;
        ValuesToReferenceSamples({0.0f, 0.0f, 0.0f}, bitsPerComponent, zero);
        const uint32_t a0 = sampleAt(zero.data(), 1, bitsPerComponent);
        const uint32_t b0 = sampleAt(zero.data(), 2, bitsPerComponent);
        for (size_t c = 0; c < count; ++c) {
            // Pixel c starts at sample 3 * c, so pixel 2 has its a at 7 and its b at 8.
            if (sampleAt(samples, 3 * c + 1, bitsPerComponent) != a0 ||
                sampleAt(samples, 3 * c + 2, bitsPerComponent) != b0)
                return false;
        }
        return true;
    }
    VYT_CATCH
}

// The vector must hold exactly three values per pixel, otherwise the answer is false. An empty
// vector with a count of 0 is neutral.
bool LabColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    if (values.size() != 3 * count)
        return false;
    for (size_t c = 0; c < count; ++c) {
        if (values[3 * c + 1] != 0.0f || values[3 * c + 2] != 0.0f)
            return false;
    }
    return true;
}

// Input that cannot be read (null, or a depth other than 8 or 16) reports NoInk. The tolerance is
// in codes, so 16 codes at 16 bits is a much finer step than 8 codes at 8 bits.
ColorMode LabColorSpace::GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return ColorMode::NoInk;
        std::vector<uint8_t> whiteBytes;
        std::vector<uint8_t> blackBytes;
        ValuesToReferenceSamples(whiteColor(), bitsPerComponent, whiteBytes);
        ValuesToReferenceSamples(blackColor(), bitsPerComponent, blackBytes);
        int64_t white[3];
        int64_t black[3];
        for (size_t i = 0; i < 3; ++i) {
            // Signed 64-bit values let the differences below go negative before std::abs; unsigned
            // ones would wrap around.
            white[i] = sampleAt(whiteBytes.data(), i, bitsPerComponent);
            black[i] = sampleAt(blackBytes.data(), i, bitsPerComponent);
        }
        const int64_t tolerance = bitsPerComponent == 8 ? 8 : 16;
        return accumulateColorMode(count, [&](size_t c) {
            int64_t s[3];
            for (size_t i = 0; i < 3; ++i)
                s[i] = sampleAt(samples, 3 * c + i, bitsPerComponent);
            // White needs each distance strictly below the tolerance, while labShade asks for more
            // than it. At 8 bits an L exactly 8 codes from white, with a and b at zero, is
            // therefore neither white nor Intermediate but Solid.
            const bool isWhite = std::abs(s[0] - white[0]) < tolerance && std::abs(s[1] - white[1]) < tolerance &&
                                 std::abs(s[2] - white[2]) < tolerance;
            // a and b are measured from their zero, which white and black share.
            return labShade<int64_t>(std::abs(s[0] - white[0]), std::abs(s[0] - black[0]), std::abs(s[1] - white[1]),
                                     std::abs(s[2] - white[2]), tolerance, isWhite);
        });
    }
    VYT_CATCH
}

// Only whole pixels that are present get read: a count of 4 with 10 values looks at 3 pixels.
// IsNeutral, by contrast, refuses such a mismatch.
ColorMode LabColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        const float tolerance = 0.001f;
        const size_t pixels = std::min(count, values.size() / 3);
        return accumulateColorMode(pixels, [&](size_t c) {
            const float L = values[3 * c];
            const float a = std::fabs(values[3 * c + 1]);
            const float b = std::fabs(values[3 * c + 2]);
            const float fromWhite = std::fabs(L - 100.0f);
            // Here a distance equal to the tolerance still counts as white, unlike in the packed
            // form.
            const bool isWhite = fromWhite <= tolerance && a <= tolerance && b <= tolerance;
            return labShade<float>(fromWhite, std::fabs(L), a, b, tolerance, isWhite);
        });
    }
    VYT_CATCH
}

void LabColorSpace::ApplyTint(float, float*, size_t) const {}

} // namespace ZRN
