#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/ColorManagement/TintTransform.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <algorithm>
#include <cstring>

namespace ZRN {

SeparationColorSpace::SeparationColorSpace() : ColorSpace(Family::Special, Type::Separation) {}

std::shared_ptr<SeparationColorSpace> SeparationColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<SeparationColorSpace>();
    }
    VYT_CATCH
}

std::shared_ptr<SeparationColorSpace> SeparationColorSpace::Create(const std::string& colorantName,
                                                                   const ColorInstance& color) {
    VYT_TRY {
        if (colorantName.empty())
            VYT_THROW("Empty name");
        if (color.IsEmpty())
            VYT_THROW("None color");
        std::shared_ptr<ColorSpace> alternate = color.GetColorSpace();
        const Family family = alternate->GetFamily();
        if (family != Family::Device && family != Family::CIEBased)
            VYT_THROW("Invalid color space family: %i", int(family));

        std::shared_ptr<SeparationColorSpace> space = Create();
        space->SetAlternateColorSpace(alternate);
        space->SetColorantName(colorantName);

        std::shared_ptr<ExponentialFunction> tintTransform = ExponentialFunction::Create();
        tintTransform->SetDomain({0.0f, 1.0f});
        std::vector<float> range;
        for (int i = 0; i < alternate->GetComponentsNumber(); ++i) {
            range.push_back(0.0f);
            range.push_back(1.0f);
        }
        tintTransform->SetRange(range);
        tintTransform->SetN(1.0f);
        tintTransform->SetC0(alternate->GetDefaultColor().GetValue().components);
        tintTransform->SetC1(color.GetValue().components);
        space->SetTintTransform(tintTransform);
        return space;
    }
    VYT_CATCH
}

void SeparationColorSpace::SetColorantName(const std::string& name) {
    m_colorantName = name;
    ResetGlobalResourceID();
}

void SeparationColorSpace::SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate) {
    m_alternate = alternate;
    ResetGlobalResourceID();
}

void SeparationColorSpace::SetTintTransform(const std::shared_ptr<Function>& tintTransform) {
    m_tintTransform = tintTransform;
    ResetGlobalResourceID();
}

void SeparationColorSpace::ExecTintTransform(const float* tints, float* output, size_t count) const {
    VYT_TRY {
        if (!m_tintTransform)
            VYT_THROW("Null tint transform function");
        const size_t width = m_alternate ? size_t(m_alternate->GetComponentsNumber())
                                         : size_t(std::max(m_tintTransform->GetOutputsCount(), 0));
        TintTransform::Run(*m_tintTransform, tints, 1, output, width, count);
    }
    VYT_CATCH
}

void SeparationColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SeparationColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SeparationColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

void SeparationColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* separation = dynamic_cast<const SeparationColorSpace*>(source);
        if (!separation)
            return;
        m_colorantName = separation->m_colorantName;
        // The alternate belongs to the colour manager and stays shared.
        m_alternate = separation->m_alternate;
        m_tintTransform = separation->m_tintTransform
                              ? BaseObject::CloneAs<Function>(*separation->m_tintTransform, share)
                              : nullptr;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void SeparationColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("SEP").Text(m_colorantName);
        if (m_alternate)
            input.Text(m_alternate->GetGlobalResourceID());
        if (m_tintTransform)
            input.Text(m_tintTransform->GetGlobalResourceID());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

std::string SeparationColorSpace::GetFamilyName() const {
    return "Separation";
}

bool SeparationColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return components.size() == 1;
}

int SeparationColorSpace::GetComponentsNumber() const {
    return 1;
}

ColorInstance SeparationColorSpace::GetDefaultColor() {
    VYT_TRY {
        return ColorInstance(sharedSpace());
    }
    VYT_CATCH
}

bool SeparationColorSpace::testTints(Test test, const std::vector<float>& tints, size_t count) const {
    return TintTransform::TestTints(test, m_tintTransform.get(), m_alternate.get(), false, tints, 1, count);
}

bool SeparationColorSpace::testSamples(Test test, const uint8_t* samples, size_t count, int bitsPerComponent) const {
    return TintTransform::TestSamples(test, m_tintTransform.get(), m_alternate.get(), false, samples, 1, count,
                                      bitsPerComponent);
}

bool SeparationColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::Black, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool SeparationColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testTints(Test::Black, values, count);
    }
    VYT_CATCH
}

bool SeparationColorSpace::IsNearWhite(const SampleReader& sample) const {
    return sample.GetComponent0() <= sample.GetLowLimit();
}

bool SeparationColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::White, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool SeparationColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testTints(Test::White, values, count);
    }
    VYT_CATCH
}

bool SeparationColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return testSamples(Test::Neutral, samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool SeparationColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return testTints(Test::Neutral, values, count);
    }
    VYT_CATCH
}

// One intermediate tint decides; otherwise any full tint makes the ink solid.
ColorMode SeparationColorSpace::GetColorMode(const uint8_t* samples, size_t count, int) const {
    VYT_TRY {
        if (!samples)
            return ColorMode::NoInk;
        ColorMode mode = ColorMode::NoInk;
        for (size_t i = 0; i < count; ++i) {
            if (samples[i] > 247)
                mode = ColorMode::SpotSolid;
            else if (samples[i] >= 9)
                return ColorMode::SpotTints;
        }
        return mode;
    }
    VYT_CATCH
}

ColorMode SeparationColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        ColorMode mode = ColorMode::NoInk;
        for (size_t i = 0; i < std::min(count, values.size()); ++i) {
            if (values[i] > 0.999f)
                mode = ColorMode::SpotSolid;
            else if (values[i] > 0.001f)
                return ColorMode::SpotTints;
        }
        return mode;
    }
    VYT_CATCH
}

void SeparationColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (!samples || (bitsPerComponent != 8 && bitsPerComponent != 16))
            return;
        std::memset(samples, 0, count * size_t(bitsPerComponent / 8));
    }
    VYT_CATCH
}

void SeparationColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    VYT_TRY {
        if (!values)
            return;
        for (size_t i = 0; i < count; ++i)
            values[i] *= tint;
    }
    VYT_CATCH
}

} // namespace ZRN
