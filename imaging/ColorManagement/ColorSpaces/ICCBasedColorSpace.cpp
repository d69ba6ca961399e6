/*
 * Implements a colour space that takes its component count N from an ICC profile and leaves most
 * colour questions to an alternate space. The profile is set first; InitializeFromDataSource then
 * picks the matching device space and sets N, which also sizes the Range. Black, white, neutral
 * and colour mode tests, the white fill and the default colour are passed on to the alternate,
 * while the near-white test and tinting work from N alone. The identifier is taken from the
 * profile, so it cannot be worked out before one is set.
 */
#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ICCColorProfile.h"
#include "imaging/ColorManagement/SampleReader.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ICCBasedColorSpace::ICCBasedColorSpace() : ColorSpace(Family::CIEBased, Type::ICCBased) {}

std::shared_ptr<ICCBasedColorSpace> ICCBasedColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<ICCBasedColorSpace>();
    }
    VYT_CATCH
}

// Gives true or raises; it does not return false. The alternate is set before N, so a null space
// from the manager raises while N and the Range are still the old ones.
bool ICCBasedColorSpace::InitializeFromDataSource(const ColorManager& manager) {
    VYT_TRY {
        if (!m_profile)
            VYT_THROW("Null ICC profile");
        const int n = m_profile->GetColorSpaceComponentsNumber();
        const char* alternateName = nullptr;
        switch (n) {
        case 1: alternateName = "DeviceGray"; break;
        case 3: alternateName = "DeviceRGB"; break;
        case 4: alternateName = "DeviceCMYK"; break;
        default: VYT_THROW("Unsupported ICC color space");
        }
        SetAlternateColorSpace(manager.GetColorSpace(alternateName, false));
        SetComponentsNumber(n);
        return true;
    }
    VYT_CATCH
}

// The identifier comes from the profile alone, which is why this setter resets it and those for
// the alternate, N and the Range do not.
void ICCBasedColorSpace::SetProfile(const std::shared_ptr<ICCColorProfile>& profile) {
    m_profile = profile;
    ResetGlobalResourceID();
}

void ICCBasedColorSpace::SetAlternateColorSpace(const std::shared_ptr<ColorSpace>& alternate) {
    VYT_TRY {
        if (!alternate)
            VYT_THROW("Null alternate color space");
        m_alternate = alternate;
    }
    VYT_CATCH
}

void ICCBasedColorSpace::SetComponentsNumber(int n) {
    m_n = n;
    // A zero or negative N gives an empty Range, and GetDefaultDecode then falls back to the base
    // class.
    const size_t size = n > 0 ? 2 * size_t(n) : 0;
    // A Range that already has two numbers per component is kept, even when it is not [0 1].
    // Otherwise it is rebuilt: N = 3 gives {0, 1, 0, 1, 0, 1}.
    if (m_range.size() == size)
        return;
    m_range.assign(size, 0.0f);
    // Odd positions hold the upper bounds; the even ones stay at the 0 just assigned.
    for (size_t i = 1; i < size; i += 2)
        m_range[i] = 1.0f;
}

void ICCBasedColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ICCBasedColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ICCBasedColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The fields are assigned directly and not through the setters: SetAlternateColorSpace would raise
// for a source that has no alternate yet, and SetComponentsNumber could replace the Range. A
// source of another type leaves the fields of this class unchanged.
void ICCBasedColorSpace::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        ColorSpace::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const ICCBasedColorSpace*>(source);
        if (!other)
            return;
        m_n = other->m_n;
        // Export writes the Range: a copied page keeps e.g. a Lab-like one.
        m_range = other->m_range;
        // The alternate belongs to the colour manager and stays shared.
        m_alternate = other->m_alternate;
        m_profile = other->m_profile ? BaseObject::CloneAs<ICCColorProfile>(*other->m_profile, share) : nullptr;
        ResetGlobalResourceID();
    }
    VYT_CATCH
}

void ICCBasedColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        if (!m_profile)
            VYT_THROW("Null ICC profile");
        m_globalResourceID = m_profile->GetGlobalResourceID();
    }
    VYT_CATCH
}

std::string ICCBasedColorSpace::GetFamilyName() const {
    return "ICCBased";
}

// While N is 0, as in a new space, nothing is valid, not even an empty list.
bool ICCBasedColorSpace::IsValidComponents(const std::vector<float>& components) const {
    return m_n > 0 && components.size() == size_t(m_n);
}

int ICCBasedColorSpace::GetComponentsNumber() const {
    return m_n;
}

// The bit depth matters only when the Range is empty; otherwise the Range is the answer at every
// depth.
void ICCBasedColorSpace::GetDefaultDecode(std::vector<float>& decode, int bitsPerComponent) const {
    VYT_TRY {
        if (m_range.empty())
            ColorSpace::GetDefaultDecode(decode, bitsPerComponent);
        else
            decode = m_range;
    }
    VYT_CATCH
}

// The colour is the one the alternate gives for itself. Without an alternate it is a
// default-constructed ColorInstance.
ColorInstance ICCBasedColorSpace::GetDefaultColor() {
    VYT_TRY {
        return m_alternate ? m_alternate->GetDefaultColor() : ColorInstance();
    }
    VYT_CATCH
}

// Without an alternate the answer is false, as in the white and neutral tests below. The samples
// are handed over unconverted, so the alternate has to have the same number of components as this
// space.
bool ICCBasedColorSpace::IsBlack(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return m_alternate && m_alternate->IsBlack(samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool ICCBasedColorSpace::IsBlack(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return m_alternate && m_alternate->IsBlack(values, count);
    }
    VYT_CATCH
}

// One or three components count as light, so each must reach the high limit; four count as ink, so
// each must stay at or under the low limit. Any other N gives false.
bool ICCBasedColorSpace::IsNearWhite(const SampleReader& sample) const {
    switch (m_n) {
    case 1:
        return sample.GetComponent0() >= sample.GetHighLimit();
    case 3: {
        const uint32_t high = sample.GetHighLimit();
        return sample.GetComponent0() >= high && sample.GetComponent1() >= high && sample.GetComponent2() >= high;
    }
    case 4: {
        const uint32_t low = sample.GetLowLimit();
        return sample.GetComponent0() <= low && sample.GetComponent1() <= low && sample.GetComponent2() <= low &&
               sample.GetComponent3() <= low;
    }
    default:
        return false;
    }
}

bool ICCBasedColorSpace::IsWhite(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return m_alternate && m_alternate->IsWhite(samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool ICCBasedColorSpace::IsWhite(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return m_alternate && m_alternate->IsWhite(values, count);
    }
    VYT_CATCH
}

bool ICCBasedColorSpace::IsNeutral(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return m_alternate && m_alternate->IsNeutral(samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

bool ICCBasedColorSpace::IsNeutral(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return m_alternate && m_alternate->IsNeutral(values, count);
    }
    VYT_CATCH
}

ColorMode ICCBasedColorSpace::GetColorMode(const uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        return m_alternate ? m_alternate->GetColorMode(samples, count, bitsPerComponent) : ColorMode::NoInk;
    }
    VYT_CATCH
}

ColorMode ICCBasedColorSpace::GetColorMode(const std::vector<float>& values, size_t count) const {
    VYT_TRY {
        return m_alternate ? m_alternate->GetColorMode(values, count) : ColorMode::NoInk;
    }
    VYT_CATCH
}

// Without an alternate the buffer is left as it was.
void ICCBasedColorSpace::FillWhite(uint8_t* samples, size_t count, int bitsPerComponent) const {
    VYT_TRY {
        if (m_alternate)
            m_alternate->FillWhite(samples, count, bitsPerComponent);
    }
    VYT_CATCH
}

// Here count is the number of colours, so count * N floats are changed. At tint 0.5 a grey or RGB
// value of 0.2 becomes 1 - 0.8 * 0.5 = 0.6, and a CMYK value of 0.8 becomes 0.4. Tint 1 changes
// nothing, tint 0 gives white, and results are not clamped. Null values, or an N other than 1, 3
// and 4, leave the call without effect.
void ICCBasedColorSpace::ApplyTint(float tint, float* values, size_t count) const {
    if (!values)
        return;
    const size_t total = count * size_t(m_n > 0 ? m_n : 0);
    if (m_n == 1 || m_n == 3) {
        for (size_t i = 0; i < total; ++i)
            values[i] = 1.0f - (1.0f - values[i]) * tint;
    } else if (m_n == 4) {
        for (size_t i = 0; i < total; ++i)
            values[i] *= tint;
    }
}

} // namespace ZRN
