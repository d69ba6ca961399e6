/*
 * Implements the device grey, RGB and CMYK spaces in one class, with the kind choosing the rule.
 * Grey and RGB are white at full value, while CMYK is white at 0, and this difference runs through
 * the tests, the white fill and the tint. The black, white and neutral tests compare exactly and
 * share two helpers that check the input and walk the colours. The colour mode methods instead
 * allow tolerances: small shade functions label each colour, and accumulateColorMode combines the
 * labels.
 */
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ZRN {

namespace {

// Sample views: component i of the block, and the full value of a component.
struct ByteSamples {
    // Both views offer the same index operator and maximum, so one generic test serves both
    // depths. Neither owns the data or checks bounds.
    const uint8_t* data;
    static constexpr uint32_t maximum = 255;
    uint32_t operator[](size_t i) const { return data[i]; }
};

struct WordSamples {
    const uint8_t* data;
    static constexpr uint32_t maximum = 65535;
    // The index counts samples, not bytes: sample 3 is read from bytes 6 and 7.
    uint32_t operator[](size_t i) const { return SampleReader::ReadWord(data + 2 * i); }
};

// True when `test` holds for each of `count` colours of n components; the
// test gets the view and the index of the colour's first component.
template <class Test>
bool everySampleColour(const uint8_t* samples, size_t count, int bits, int n, Test test) {
    // A component count of 0 would give every colour the same start index, so it is refused here.
    if (!samples || n == 0)
        return false;
    if (bits == 8) {
        // Stops at the first colour that fails. With a count of 0 nothing can fail, and the answer
        // is true.
        for (size_t c = 0; c < count; ++c)
            if (!test(ByteSamples{samples}, c * n))
                return false;
        return true;
    }
    if (bits == 16) {
        for (size_t c = 0; c < count; ++c)
            if (!test(WordSamples{samples}, c * n))
                return false;
        return true;
    }
    return false;
}

// Float counterpart of everySampleColour. The test gets a pointer to the colour's first component,
// and the exact size check ensures that n values can be read from it.
template <class Test>
bool everyValueColour(const std::vector<float>& values, size_t count, int n, Test test) {
    if (n == 0 || values.size() != count * size_t(n))
        return false;
    for (size_t c = 0; c < count; ++c)
        if (!test(values.data() + c * n))
            return false;
    return true;
}

// An ink that is either absent or full, without a halftone. The comparison is exact, so 0.999 does
// not count.
bool isSolidValue(float v) {
    return v == 0.0f || v == 1.0f;
}

const char* familyNameOf(DeviceColorSpace::Kind kind) {
    switch (kind) {
    case DeviceColorSpace::Kind::Gray: return "DeviceGray";
    case DeviceColorSpace::Kind::RGB: return "DeviceRGB";
    case DeviceColorSpace::Kind::CMYK: return "DeviceCMYK";
    }
    return "";
}

// The 0 for a value outside the enumeration makes the colour walking helpers answer false.
int componentsOf(DeviceColorSpace::Kind kind) {
    switch (kind) {
    case DeviceColorSpace::Kind::Gray: return 1;
    case DeviceColorSpace::Kind::RGB: return 3;
    case DeviceColorSpace::Kind::CMYK: return 4;
    }
    return 0;
}

using Shade = ColorShade;

// The subtraction is done in int; its result lies between 0 and 255, so the cast back loses
// nothing.
uint8_t maxDifference(uint8_t a, uint8_t b, uint8_t c) {
    const int hi = std::max({a, b, c});
    const int lo = std::min({a, b, c});
    return uint8_t(hi - lo);
}

// Bytes 247 to 255 are white, 8 to 246 intermediate and 0 to 7 solid.
Shade grayByteShade(uint8_t v) {
    if (v >= 247)
        return Shade::White;
    return v >= 8 ? Shade::Intermediate : Shade::Solid;
}

Shade rgbByteShade(const uint8_t* p) {
    if (p[0] >= 248 && p[1] >= 248 && p[2] >= 248)
        return Shade::White;
    // A spread of up to 8 still counts as grey: 120, 124, 128 goes on to the next test, while 120,
    // 124, 129 is chromatic.
    if (maxDifference(p[0], p[1], p[2]) > 8)
        return Shade::Chromatic;
    // The components are now within 8 of each other, so the first one decides for all three.
    return p[0] >= 9 && p[0] <= 246 ? Shade::Intermediate : Shade::Solid;
}

// Examples in C, M, Y, K order: 0 0 0 128 is intermediate, 0 0 0 255 is solid, 40 0 0 0 is
// chromatic and 3 3 3 3 is white.
Shade cmykByteShade(const uint8_t* p) {
    if (p[0] < 8 && p[1] < 8 && p[2] < 8 && p[3] < 8)
        return Shade::White;
    const bool noColourInk = p[0] <= 8 && p[1] <= 8 && p[2] <= 8;
    // Four full inks count as black rather than as a colour. K is then at least 247, so such a
    // colour always ends up solid below.
    const bool allInksFull = p[0] >= 247 && p[1] >= 247 && p[2] >= 247 && p[3] >= 247;
    if (!noColourInk && !allInksFull)
        return Shade::Chromatic;
    return p[3] >= 9 && p[3] <= 246 ? Shade::Intermediate : Shade::Solid;
}

// Both limits are inclusive: 0.99 is already white and 0.01 already intermediate. Anything lower
// is solid.
Shade grayValueShade(float v) {
    if (v >= 0.99f)
        return Shade::White;
    return v >= 0.01f ? Shade::Intermediate : Shade::Solid;
}

Shade rgbValueShade(const float* p) {
    if (p[0] > 0.99f && p[1] > 0.99f && p[2] > 0.99f)
        return Shade::White;
    // Comparing the three pairs amounts to a limit on the spread: 0.50, 0.50, 0.52 is chromatic
    // because two pairs differ by 0.02.
    if (std::fabs(p[0] - p[1]) > 0.01f || std::fabs(p[0] - p[2]) > 0.01f || std::fabs(p[1] - p[2]) > 0.01f)
        return Shade::Chromatic;
    return p[0] > 0.01f && p[0] < 0.99f ? Shade::Intermediate : Shade::Solid;
}

// The float rule looks at C, M and Y alone: a colour is neutral when they are
// all light or all heavy, whatever K is.
Shade cmykValueShade(const float* p) {
    if (p[0] < 0.01f && p[1] < 0.01f && p[2] < 0.01f && p[3] < 0.01f)
        return Shade::White;
    // With a strict comparison against this value, a component of exactly 0.1f already counts as
    // above light.
    const float light = 0.099999994f;  // the float just below 0.1
    const bool someAboveLight = p[0] > light || p[1] > light || p[2] > light;
    const bool someBelowHeavy = p[0] < 0.9f || p[1] < 0.9f || p[2] < 0.9f;
    // A colour is chromatic only when both conditions hold. Inks 0.05 0.05 0.05 are all light and
    // 0.95 0.95 0.95 all heavy, so both pass as neutral, while 0.5 0 0 is chromatic.
    if (someAboveLight && someBelowHeavy)
        return Shade::Chromatic;
    // K alone decides between the two neutral labels: 0.05 0.05 0.05 with K 0.5 is intermediate,
    // and with K 1 it is solid.
    return p[3] > 0.01f && p[3] < 0.99f ? Shade::Intermediate : Shade::Solid;
}

} // namespace

DeviceColorSpace::DeviceColorSpace(Kind kind)
    : ColorSpace(Family::Device, Type::Device), m_kind(kind), m_componentsNumber(componentsOf(kind)) {
    // Device spaces are found by their family name, never by a digest.
    m_globalResourceID = familyNameOf(kind);
}

std::shared_ptr<DeviceColorSpace> DeviceColorSpace::Create(Kind kind) {
    VYT_TRY {
        return std::make_shared<DeviceColorSpace>(kind);
    }
    VYT_CATCH
}

void DeviceColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The kind is handed to Create because copyContentFrom does not copy it.
std::shared_ptr<BaseObject> DeviceColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DeviceColorSpace> copy = Create(m_kind);
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void DeviceColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        if (const auto* device = dynamic_cast<const DeviceColorSpace*>(source))
            m_componentsNumber = device->m_componentsNumber;
    }
    VYT_CATCH
}

std::string DeviceColorSpace::GetFamilyName() const {
    VYT_TRY {
        return familyNameOf(m_kind);
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == size_t(m_componentsNumber);
}

int DeviceColorSpace::GetComponentsNumber() const {
    return m_componentsNumber;
}

// Grey and RGB need ones, since 1 is their white. For CMYK the new instance keeps the components
// it starts with.
ColorInstance DeviceColorSpace::GetDefaultColor() {
    VYT_TRY {
        ColorInstance white(sharedSpace());
        if (m_kind != Kind::CMYK)
            white.SetComponents(std::vector<float>(size_t(m_componentsNumber), 1.0f));
        return white;
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        const int n = m_componentsNumber;
        if (m_kind == Kind::CMYK) {
            // K must be full and each other ink either absent or full. At 8 bits, 0 0 0 255 and
            // 255 0 0 255 are black, but 10 0 0 255 is not.
            return everySampleColour(samples, count, bitsPerComponent, n, [](auto s, size_t i) {
                const auto solid = [&](size_t j) { return s[j] == 0 || s[j] == s.maximum; };
                return s[i + 3] == s.maximum && solid(i) && solid(i + 1) && solid(i + 2);
            });
        }
        return everySampleColour(samples, count, bitsPerComponent, n, [n](auto s, size_t i) {
            // Without inks, black means that each component is 0, for one component as for three.
            for (int j = 0; j < n; ++j)
                if (s[i + j] != 0)
                    return false;
            return true;
        });
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        const int n = m_componentsNumber;
        if (m_kind == Kind::CMYK) {
            // Same rule as for samples, with 1 as the full value.
            return everyValueColour(values, count, n, [](const float* p) {
                return p[3] == 1.0f && isSolidValue(p[0]) && isSolidValue(p[1]) && isSolidValue(p[2]);
            });
        }
        return everyValueColour(values, count, n, [n](const float* p) {
            return std::all_of(p, p + n, [](float v) { return v == 0.0f; });
        });
    }
    VYT_CATCH
}

// The limits come from the reader, so the depth needs no handling here. Grey and RGB must reach
// the high limit in each component, while CMYK must stay at or below the low limit in all four
// inks.
bool DeviceColorSpace::IsNearWhite(const SampleReader& sample) const {
    VYT_TRY {
        switch (m_kind) {
        case Kind::Gray:
            return sample.GetComponent0() >= sample.GetHighLimit();
        case Kind::RGB: {
            const uint32_t high = sample.GetHighLimit();
            return sample.GetComponent0() >= high && sample.GetComponent1() >= high &&
                   sample.GetComponent2() >= high;
        }
        case Kind::CMYK: {
            const uint32_t low = sample.GetLowLimit();
            return sample.GetComponent0() <= low && sample.GetComponent1() <= low &&
                   sample.GetComponent2() <= low && sample.GetComponent3() <= low;
        }
        }
        return false;
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        const int n = m_componentsNumber;
        const bool paperIsFull = m_kind != Kind::CMYK;
        return everySampleColour(samples, count, bitsPerComponent, n, [n, paperIsFull](auto s, size_t i) {
            // Chosen inside the test because the full value depends on the view: 255 for bytes,
            // 65535 for words.
            const uint32_t white = paperIsFull ? s.maximum : 0;
            for (int j = 0; j < n; ++j)
                if (s[i + j] != white)
                    return false;
            return true;
        });
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        const int n = m_componentsNumber;
        const float white = m_kind == Kind::CMYK ? 0.0f : 1.0f;
        return everyValueColour(values, count, n, [n, white](const float* p) {
            // Compares exactly, unlike the shade functions: a grey of 0.995 is not white here,
            // though grayValueShade calls it white.
            return std::all_of(p, p + n, [white](float v) { return v == white; });
        });
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        const int n = m_componentsNumber;
        switch (m_kind) {
        case Kind::Gray:
            // Any grey is neutral, but the call still goes through the helper so that null samples
            // and unsupported depths give false.
            return everySampleColour(samples, count, bitsPerComponent, n, [](auto, size_t) { return true; });
        case Kind::RGB:
            return everySampleColour(samples, count, bitsPerComponent, n, [](auto s, size_t i) {
                return s[i] == s[i + 1] && s[i + 1] == s[i + 2];
            });
        case Kind::CMYK:
            return everySampleColour(samples, count, bitsPerComponent, n, [](auto s, size_t i) {
                // Black ink alone is neutral at any strength, such as 0 0 0 77.
                const bool noColourInk = s[i] == 0 && s[i + 1] == 0 && s[i + 2] == 0;
                // Otherwise all four inks must be equal: 50 50 50 50 is neutral, 50 50 50 0 is
                // not.
                const bool evenInks = s[i] == s[i + 1] && s[i + 1] == s[i + 2] && s[i + 2] == s[i + 3];
                return noColourInk || evenInks;
            });
        }
        return false;
    }
    VYT_CATCH
}

bool DeviceColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        const int n = m_componentsNumber;
        switch (m_kind) {
        case Kind::Gray:
            // The test accepts each value, so the result depends only on the vector having one
            // value per colour.
            return everyValueColour(values, count, n, [](const float*) { return true; });
        case Kind::RGB:
            return everyValueColour(values, count, n, [](const float* p) { return p[0] == p[1] && p[1] == p[2]; });
        case Kind::CMYK:
            return everyValueColour(values, count, n, [](const float* p) {
                const bool noColourInk = p[0] == 0.0f && p[1] == 0.0f && p[2] == 0.0f;
                const bool evenInks = p[0] == p[1] && p[1] == p[2] && p[2] == p[3];
                return noColourInk || evenInks;
            });
        }
        return false;
    }
    VYT_CATCH
}

// Offsets count bytes, so in CMYK colour 2 starts at byte 8. The depth argument is not used, and
// words have to be reduced to bytes by the caller beforehand.
ColorMode DeviceColorSpace::GetColorMode(const uint8_t* samples, size_t count, int) const {
    VYT_TRY {
        if (!samples)
            return ColorMode::NoInk;
        const size_t n = size_t(m_componentsNumber);
        switch (m_kind) {
        case Kind::Gray:
            return accumulateColorMode(count, [&](size_t c) { return grayByteShade(samples[c]); });
        case Kind::RGB:
            return accumulateColorMode(count, [&](size_t c) { return rgbByteShade(samples + c * n); });
        case Kind::CMYK:
            return accumulateColorMode(count, [&](size_t c) { return cmykByteShade(samples + c * n); });
        }
        return ColorMode::NoInk;
    }
    VYT_CATCH
}

// A vector whose size does not match the count gives NoInk, so the pointer steps below stay inside
// the data.
ColorMode DeviceColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        const size_t n = size_t(m_componentsNumber);
        if (values.size() != count * n)
            return ColorMode::NoInk;
        const float* p = values.data();
        switch (m_kind) {
        case Kind::Gray:
            return accumulateColorMode(count, [&](size_t c) { return grayValueShade(p[c]); });
        case Kind::RGB:
            return accumulateColorMode(count, [&](size_t c) { return rgbValueShade(p + c * n); });
        case Kind::CMYK:
            return accumulateColorMode(count, [&](size_t c) { return cmykValueShade(p + c * n); });
        }
        return ColorMode::NoInk;
    }
    VYT_CATCH
}

// The caller's buffer must hold count times components times bytes per sample: 10 CMYK colours at
// 16 bits take 80 bytes.
void DeviceColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return;
        // All bits set is the maximum at both depths.
        const int white = m_kind == Kind::CMYK ? 0x00 : 0xFF;
        std::memset(samples, white, count * size_t(m_componentsNumber) * size_t(bitsPerComponent / 8));
    }
    VYT_CATCH
}

// A tint thins the colour towards paper, which lies at opposite ends of the range for the two
// groups. At tint 0.5 a value of 0.2 becomes 0.1 in CMYK but 1 - 0.8 * 0.5 = 0.6 in grey or RGB.
// The result is not clamped, so a tint outside 0 to 1 can leave the range.
void DeviceColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    VYT_TRY {
        if (!values)
            return;
        const size_t total = count * size_t(m_componentsNumber);
        if (m_kind == Kind::CMYK) {
            for (size_t i = 0; i < total; ++i)
                values[i] *= tint;
        } else {
            for (size_t i = 0; i < total; ++i)
                values[i] = 1.0f - (1.0f - values[i]) * tint;
        }
    }
    VYT_CATCH
}

} // namespace ZRN
