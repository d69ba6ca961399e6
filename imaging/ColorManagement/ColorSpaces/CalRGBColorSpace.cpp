/*
 * Describes three-component colours by a gamma and a matrix, hands itself to a processor, and
 * classifies colour values as near white, neutral or chromatic. Gamma and matrix serve only
 * copying and the resource ID here: the colour tests compare raw component values and do not apply
 * them. The setters reset the ID, since it is a digest of the content. The colour mode methods
 * label one colour at a time and leave combining the labels to accumulateColorMode.
 */
#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

// Gap between the largest and the smallest component, 0 for an exact grey: 100, 104, 109 gives 9.
template <class T>
T spread(T r, T g, T b) {
    return std::max({r, g, b}) - std::min({r, g, b});
}

} // namespace

CalRGBColorSpace::CalRGBColorSpace()
    : CIEColorSpace(Type::CalRGB, {0, 0, 0}), m_gamma{1, 1, 1}, m_matrix{1, 0, 0, 0, 1, 0, 0, 0, 1} {}

std::shared_ptr<CalRGBColorSpace> CalRGBColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<CalRGBColorSpace>();
    }
    VYT_CATCH
}

// Gamma is part of the digest, so an ID computed earlier would describe the old content.
void CalRGBColorSpace::SetGamma(const std::vector<float>& gamma) {
    m_gamma = gamma;
    ResetGlobalResourceID();
}

void CalRGBColorSpace::SetMatrix(const std::vector<float>& matrix) {
    m_matrix = matrix;
    ResetGlobalResourceID();
}

void CalRGBColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// Starts from a default space, whose gamma and matrix copyContentFrom then replaces.
std::shared_ptr<BaseObject> CalRGBColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CalRGBColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// With a source of another class only the base part is taken over; gamma and matrix stay as they
// were.
void CalRGBColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        CIEColorSpace::copyContentFrom(source, share);
        if (const auto* other = dynamic_cast<const CalRGBColorSpace*>(source)) {
            m_gamma = other->m_gamma;
            m_matrix = other->m_matrix;
        }
    }
    VYT_CATCH
}

// Spaces with equal white point, black point, gamma and matrix get the same ID. The order of the
// fields counts too: swapping two of them would change the digest.
void CalRGBColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash(md5).Text("CalRGB").Floats(GetWhitePoint()).Floats(GetBlackPoint()).Floats(m_gamma).Floats(
            m_matrix);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

std::vector<float> CalRGBColorSpace::whiteColor() const {
    return {1.0f, 1.0f, 1.0f};
}

std::string CalRGBColorSpace::GetFamilyName() const {
    return "CalRGB";
}

bool CalRGBColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == 3;
}

int CalRGBColorSpace::GetComponentsNumber() const {
    return 3;
}

bool CalRGBColorSpace::IsNearWhite(const SampleReader& sample) const {
    const uint32_t high = sample.GetHighLimit();
    return sample.GetComponent0() >= high && sample.GetComponent1() >= high && sample.GetComponent2() >= high;
}

bool CalRGBColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return false;
        for (size_t c = 0; c < count; ++c) {
            // Colour c starts at sample 3 * c. The match is exact, so 100, 100, 101 is not
            // neutral.
            const uint32_t r = sampleAt(samples, 3 * c, bitsPerComponent);
            if (sampleAt(samples, 3 * c + 1, bitsPerComponent) != r ||
                sampleAt(samples, 3 * c + 2, bitsPerComponent) != r)
                return false;
        }
        return true;
    }
    VYT_CATCH
}

bool CalRGBColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    if (values.size() != 3 * count)
        return false;
    for (size_t c = 0; c < count; ++c) {
        if (values[3 * c + 1] != values[3 * c] || values[3 * c + 2] != values[3 * c])
            return false;
    }
    return true;
}

ColorMode CalRGBColorSpace::GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples)
            return ColorMode::NoInk;
        const int bits = bitsPerComponent == 16 ? 16 : 8;
        const int32_t scale = bits == 16 ? 257 : 1;
        return accumulateColorMode(count, [&](size_t c) {
            const int32_t r = int32_t(sampleAt(samples, 3 * c, bits));
            const int32_t g = int32_t(sampleAt(samples, 3 * c + 1, bits));
            const int32_t b = int32_t(sampleAt(samples, 3 * c + 2, bits));
            if (std::min({r, g, b}) >= 248 * scale)
                return ColorShade::White;
            // The limit is 8 for bytes and 8 * 257 = 2056 for words. Bytes 100, 104, 108 still
            // pass as grey, while 100, 104, 109 are chromatic.
            if (spread(r, g, b) > 8 * scale)
                return ColorShade::Chromatic;
            // Red can stand for the whole colour, because the spread test has kept the other two
            // close to it.
            return r >= 9 * scale && r <= 246 * scale ? ColorShade::Intermediate : ColorShade::Solid;
        });
    }
    VYT_CATCH
}

// Classifies no more colours than the vector holds in full: 7 values with a count of 3 give two
// colours.
ColorMode CalRGBColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return accumulateColorMode(std::min(count, values.size() / 3), [&](size_t c) {
            const float* p = values.data() + 3 * c;
            if (p[0] > 0.999f && p[1] > 0.999f && p[2] > 0.999f)
                return ColorShade::White;
            if (spread(p[0], p[1], p[2]) > 0.001f)
                return ColorShade::Chromatic;
            return p[0] > 0.001f && p[0] < 0.999f ? ColorShade::Intermediate : ColorShade::Solid;
        });
    }
    VYT_CATCH
}

void CalRGBColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    if (!values)
        return;
    // Fades towards 1, which is white here. A value of 0.2 at tint 0.5 becomes 1 - 0.8 * 0.5 =
    // 0.6; tint 1 keeps the value and tint 0 gives 1.
    for (size_t i = 0; i < 3 * count; ++i)
        values[i] = 1.0f - (1.0f - values[i]) * tint;
}

} // namespace ZRN
