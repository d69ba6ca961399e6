/*
 * Answers questions about colours given as ink tints by handing them, with the alternate space and
 * the tint transform, to TintTransform. The black, white and neutral tests all pass through
 * testTints or testSamples, while GetColorMode, FillWhite and ApplyTint work on the tints alone
 * and need neither object. Buffers are sized as the colour count times GetComponentsNumber(). Both
 * setters and copyContentFrom replace the shared state and then reset the resource identifier.
 */
#include "imaging/ColorManagement/ColorSpaces/TintedColorSpace.h"

#include "common/Exception.h"
#include "imaging/Objects/Function.h"

#include <algorithm>
#include <cstring>

namespace ZRN {

TintedColorSpace::TintedColorSpace(Type type, bool alternateRequired)
    : ColorSpace(Family::Special, type), m_alternateRequired(alternateRequired) {}

// The identifier is reset after the assignment so that one obtained for the former alternate is
// not kept.
void TintedColorSpace::SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate) {
    m_alternate = alternate;
    ResetGlobalResourceID();
}

void TintedColorSpace::SetTintTransform(const std::shared_ptr<Function>& tintTransform) {
    m_tintTransform = tintTransform;
    ResetGlobalResourceID();
}

// Each output colour is as wide as the alternate's component count, or the function's output count
// when there is no alternate, with a negative count taken as 0. The caller's buffer must hold
// count times that width: 2 colours with a four-component alternate need 8 floats.
void TintedColorSpace::ExecTintTransform(const float* tints, float* output, size_t count) const {
    VYT_TRY {
        if (!m_tintTransform)
            VYT_THROW("Null tint transform function");
        const size_t width = m_alternate ? size_t(m_alternate->GetComponentsNumber())
                                         : size_t(std::max(m_tintTransform->GetOutputsCount(), 0));
        TintTransform::Run(*m_tintTransform, tints, size_t(GetComponentsNumber()), output, width, count);
    }
    VYT_CATCH
}

// The base part is copied first. A source that is not a tinted space ends the copy there, leaving
// the alternate and transform as they were; a tinted source without a transform clears this one's.
void TintedColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* tinted = dynamic_cast<const TintedColorSpace*>(source);
        if (!tinted)
            return;
        m_alternate = tinted->m_alternate;
        m_tintTransform =
            tinted->m_tintTransform ? BaseObject::CloneAs<Function>(*tinted->m_tintTransform, share) : nullptr;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

// The transform and alternate go down as plain pointers that may be null, along with the flag that
// says whether a missing alternate is an error.
bool TintedColorSpace::testTints(Test test, const std::vector<float>& tints, size_t count) const {
    return TintTransform::TestTints(test, m_tintTransform.get(), m_alternate.get(), m_alternateRequired, tints,
                                    size_t(GetComponentsNumber()), count);
}

bool TintedColorSpace::testSamples(Test test, const uint8_t* samples, size_t count, int bitsPerComponent) const {
    return TintTransform::TestSamples(test, m_tintTransform.get(), m_alternate.get(), m_alternateRequired, samples,
                                      size_t(GetComponentsNumber()), count, bitsPerComponent);
}

bool TintedColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::Black, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool TintedColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testTints(Test::Black, values, count);
    }
    VYT_CATCH
}

bool TintedColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::White, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool TintedColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testTints(Test::White, values, count);
    }
    VYT_CATCH
}

bool TintedColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::Neutral, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool TintedColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testTints(Test::Neutral, values, count);
    }
    VYT_CATCH
}

ColorMode TintedColorSpace::GetColorMode(const uint8_t* samples, size_t count, int) const {
    VYT_TRY {
        if (!samples)
            return ColorMode::NoInk;
        ColorMode mode = ColorMode::NoInk;
        const size_t values = count * size_t(GetComponentsNumber());
        for (size_t i = 0; i < values; ++i) {
            // Values 0 to 8 count as no ink and 248 to 255 as full ink, so 0, 255, 8 gives
            // SpotSolid. Anything from 9 to 247 settles the answer at once: 255, 128 gives
            // SpotTints.
            if (samples[i] > 247)
                mode = ColorMode::SpotSolid;
            else if (samples[i] >= 9)
                return ColorMode::SpotTints;
        }
        return mode;
    }
    VYT_CATCH
}

// The vector's size caps the loop, so a count larger than the data reads only the tints present,
// and an empty vector gives NoInk.
ColorMode TintedColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        ColorMode mode = ColorMode::NoInk;
        const size_t n = std::min(count * size_t(GetComponentsNumber()), values.size());
        for (size_t i = 0; i < n; ++i) {
            if (values[i] > 0.999f)
                mode = ColorMode::SpotSolid;
            else if (values[i] > 0.001f)
                return ColorMode::SpotTints;
        }
        return mode;
    }
    VYT_CATCH
}

// Tints measure ink, so white is zero bytes at either depth: 10 colours of 2 tints at 16 bits
// clear 40 bytes.
void TintedColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return;
        std::memset(samples, 0, count * size_t(GetComponentsNumber()) * size_t(bitsPerComponent / 8));
    }
    VYT_CATCH
}

// Scales in place without clamping: a tint of 0.5 turns 0.8 into 0.4, and a factor above 1 can
// push values past full ink.
void TintedColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    VYT_TRY {
        if (!values)
            return;
        const size_t n = count * size_t(GetComponentsNumber());
        for (size_t i = 0; i < n; ++i)
            values[i] *= tint;
    }
    VYT_CATCH
}

} // namespace ZRN
