/*
 * Describes one spot ink by its name, an alternate space and a tint transform, the last two held
 * by the tinted base class. The second Create builds a complete space from a sample colour; the
 * first gives a bare one to be filled by the setters or by copyContentFrom. Name, alternate and
 * transform all enter the identifier, so a change to the name resets it.
 */
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/ColorManagement/TintTransform.h"
#include "imaging/Objects/Function.h"
#include "imaging/Objects/Functions/ExponentialFunction.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

SeparationColorSpace::SeparationColorSpace() : TintedColorSpace(Type::Separation, false) {}

std::shared_ptr<SeparationColorSpace> SeparationColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<SeparationColorSpace>();
    }
    VYT_CATCH
}

// The tint transform is an exponential function with N = 1, which is a straight line from C0 to
// C1. With C0 (1, 1, 1) and C1 (1, 0, 0), a tint of 0.5 gives (1, 0.5, 0.5). C0 is the default
// colour of the alternate space and C1 the given colour, so both are in the same space and their
// components correspond. An empty name, an empty colour or a colour from any other family, such as
// a pattern, is refused before anything is built; the colour is tested for emptiness before its
// space is used.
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

// The base class copies its part first. A source of another type leaves the colorant name alone.
void SeparationColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        TintedColorSpace::copyContentFrom(source, share);
        const auto* separation = dynamic_cast<const SeparationColorSpace*>(source);
        if (!separation)
            return;
        m_colorantName = separation->m_colorantName;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

// The alternate and the transform are hashed through their own identifiers and skipped when
// absent, so an unfinished space can still be identified. The order of the parts matters: changing
// it changes the resulting identifiers.
void SeparationColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("SEP").Text(m_colorantName);
        if (const std::shared_ptr<ColorSpace>& alternate = GetAlternateColorSpace())
            input.Text(alternate->GetGlobalResourceID());
        if (const std::shared_ptr<Function>& tintTransform = GetTintTransform())
            input.Text(tintTransform->GetGlobalResourceID());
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

// Less tint means less ink, so near white lies at the low end of the scale, not the high end as in
// additive spaces. This reads the tint itself and does not run the tint transform.
bool SeparationColorSpace::IsNearWhite(const SampleReader& sample) const {
    return sample.GetComponent0() <= sample.GetLowLimit();
}

} // namespace ZRN
