/*
 * Implements a one-component grey space that runs from 0 for black to 1 for paper white. To find a
 * colour mode, each sample or float is sorted into a shade and accumulateColorMode merges the
 * shades; since no shade here is chromatic, the result is never Color. Gamma is copied and hashed
 * into the resource ID, but the colour tests and tinting work on the plain values without it.
 */
#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>

namespace ZRN {

CalGrayColorSpace::CalGrayColorSpace() : CIEColorSpace(Type::CalGray, {0, 0, 0}) {}

std::shared_ptr<CalGrayColorSpace> CalGrayColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<CalGrayColorSpace>();
    }
    VYT_CATCH
}

void CalGrayColorSpace::SetGamma(float gamma) {
    m_gamma = gamma;
    // Gamma is part of the hash, so the old ID no longer holds.
    ResetGlobalResourceID();
}

void CalGrayColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> CalGrayColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CalGrayColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void CalGrayColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    // The base call already resets the resource ID for any CIE-based source, so copying gamma
    // needs no reset of its own.
    VYT_TRY {
        CIEColorSpace::copyContentFrom(source, share);
        if (const auto* other = dynamic_cast<const CalGrayColorSpace*>(source))
            m_gamma = other->m_gamma;
    }
    VYT_CATCH
}

void CalGrayColorSpace::CalcGlobalResourceID() {
    // The leading name keeps the hash apart from that of another kind of space with equal points.
    // Changing the order of the fields would change the IDs.
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash(md5).Text("CalGray").Floats(GetWhitePoint()).Floats(GetBlackPoint()).Float(m_gamma);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

std::vector<float> CalGrayColorSpace::whiteColor() const {
    return {1.0f};
}

std::string CalGrayColorSpace::GetFamilyName() const {
    return "CalGray";
}

bool CalGrayColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == 1;
}

int CalGrayColorSpace::GetComponentsNumber() const {
    return 1;
}

bool CalGrayColorSpace::IsNearWhite(const SampleReader& sample) const {
    return sample.GetComponent0() >= sample.GetHighLimit();
}

bool CalGrayColorSpace::IsNeutral(const uint8_t*, size_t, int) const {
    // A single grey component cannot carry a hue, so the samples need no look.
    return true;
}

bool CalGrayColorSpace::IsNeutral(const std::vector<float>&, size_t) const {
    return true;
}

ColorMode CalGrayColorSpace::GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples)
            return ColorMode::NoInk;
        const int bits = bitsPerComponent == 16 ? 16 : 8;
        const uint32_t scale = bits == 16 ? 257 : 1;
        // The level 8 itself counts as paper, as it always has.
        return accumulateColorMode(count, [&](size_t c) {
            // At 8 bits, 0 to 7 are solid, 8 is paper, 9 to 246 intermediate and 247 upwards
            // paper. The factor 257 maps 255 to 65535, so at 16 bits the limits become 2056 and
            // 63479, and only exactly 2056 gets the special case.
            const uint32_t v = sampleAt(samples, c, bits);
            if (v < 8 * scale)
                return ColorShade::Solid;
            if (v == 8 * scale || v >= 247 * scale)
                return ColorShade::White;
            return ColorShade::Intermediate;
        });
    }
    VYT_CATCH
}

ColorMode CalGrayColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    // The smaller of count and vector length bounds the loop, so a short vector is not read past
    // its end.
    VYT_TRY {
        return accumulateColorMode(std::min(count, values.size()), [&](size_t c) {
            const float v = values[c];
            if (v < 0.001f)
                return ColorShade::Solid;
            // The margins of 0.001 absorb rounding near both ends; 0.9995, for example, still
            // counts as paper.
            return v < 0.999f ? ColorShade::Intermediate : ColorShade::White;
        });
    }
    VYT_CATCH
}

void CalGrayColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    if (!values)
        return;
    // Scales the distance from white in place: 0.25 at tint 0.5 becomes 1 - 0.75 x 0.5 = 0.625.
    // Tint 0 gives white and tint 1 keeps the colour.
    for (size_t i = 0; i < count; ++i)
        values[i] = 1.0f - (1.0f - values[i]) * tint;
}

} // namespace ZRN
