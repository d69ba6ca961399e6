#include "imaging/ColorManagement/ColorSpaces/TintedColorSpace.h"

#include "common/Exception.h"
#include "imaging/Objects/Function.h"

#include <algorithm>

namespace ZRN {

TintedColorSpace::TintedColorSpace(Type type, bool alternateRequired)
    : ColorSpace(Family::Special, type), m_alternateRequired(alternateRequired) {}

void TintedColorSpace::SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate) {
    m_alternate = alternate;
    ResetGlobalResourceID();
}

void TintedColorSpace::SetTintTransform(const std::shared_ptr<Function>& tintTransform) {
    m_tintTransform = tintTransform;
    ResetGlobalResourceID();
}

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

} // namespace ZRN
