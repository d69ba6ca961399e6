/*
 * Supplies the fallback behaviour of a colour space: no components, no valid component list, false
 * from the colour tests and NoInk as the colour mode. A subclass that leaves a test alone thus
 * answers "no". The default decode array is built from the virtual component count, so it follows
 * the subclass. A static helper, independent of the space, packs float values into samples.
 */
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

ColorSpace::ColorSpace(Family family, Type type) : m_family(family), m_type(type) {}

// Overload resolution sees the static type of *this, so a subclass has to repeat this override to
// reach the overload for its own type.
void ColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::string ColorSpace::GetFamilyName() const {
    return std::string();
}

bool ColorSpace::IsValidComponents(const std::vector<float>&) const {
    return false;
}

int ColorSpace::GetComponentsNumber() const {
    return 0;
}

void ColorSpace::GetDefaultDecode(std::vector<float>& decode, int) const {
    VYT_TRY {
        decode.clear();
        for (int i = 0; i < GetComponentsNumber(); ++i) {
            // One pair per component: three components give 0 1 0 1 0 1.
            decode.push_back(0.0f);
            decode.push_back(1.0f);
        }
    }
    VYT_CATCH
}

ColorInstance ColorSpace::GetDefaultColor() {
    VYT_TRY {
        return ColorInstance(sharedSpace());
    }
    VYT_CATCH
}

bool ColorSpace::IsBlack(const uint8_t*, size_t, int) const {
    return false;
}

bool ColorSpace::IsBlack(const std::vector<float>&, size_t) const {
    return false;
}

bool ColorSpace::IsNearWhite(const SampleReader&) const {
    return false;
}

bool ColorSpace::IsWhite(const uint8_t*, size_t, int) const {
    return false;
}

bool ColorSpace::IsWhite(const std::vector<float>&, size_t) const {
    return false;
}

bool ColorSpace::IsNeutral(const uint8_t*, size_t, int) const {
    return false;
}

bool ColorSpace::IsNeutral(const std::vector<float>&, size_t) const {
    return false;
}

ColorMode ColorSpace::GetColorMode(const uint8_t*, size_t, int) const {
    return ColorMode::NoInk;
}

ColorMode ColorSpace::GetColorMode(const std::vector<float>&, size_t) const {
    return ColorMode::NoInk;
}

void ColorSpace::FillWhite(uint8_t*, size_t, int) const {}

void ColorSpace::ApplyTint(float, float*, size_t) const {}

void ColorSpace::ValuesToSamples(const std::vector<float>& values, const std::vector<float>& divisors,
                                 int bitsPerComponent, std::vector<uint8_t>& samples) {
    VYT_TRY {
        if (bitsPerComponent != 8 && bitsPerComponent != 16)
            return;
        const size_t n = std::min(values.size(), divisors.size());
        const float maximum = bitsPerComponent == 8 ? 255.0f : 65535.0f;
        const size_t width = size_t(bitsPerComponent / 8);
        samples.assign(n * width, 0);
        for (size_t i = 0; i < n; ++i) {
            // The output is already filled with zeros, so skipping leaves the sample at 0.
            if (divisors[i] == 0.0f)
                continue;
            float q = values[i] / divisors[i];
            q = q > 0.0f ? std::min(q, 1.0f) : 0.0f;  // NaN goes to 0 as well
            // Rounds to nearest: 50 / 100 is 0.5, which gives 127.5 and so 128 at 8 bits, or 32768
            // at 16 bits.
            const uint16_t sample = uint16_t(std::lround(q * maximum));
            if (width == 1)
                samples[i] = uint8_t(sample);
            else
                SampleReader::WriteWord(&samples[2 * i], sample);
        }
    }
    VYT_CATCH
}

// The space must already be owned by a shared_ptr, so this cannot be used from a constructor.
std::shared_ptr<ColorSpace> ColorSpace::sharedSpace() {
    return std::static_pointer_cast<ColorSpace>(shared_from_this());
}

} // namespace ZRN
