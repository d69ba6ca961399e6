/*
 * Keeps a colour as component values beside weak references to its space and pattern. The methods
 * that need the space lock it first and hold it for the length of the call, so it cannot vanish
 * halfway; when it is gone, setters and tinting change nothing. The space itself judges
 * components, applies tints and recognises white, so this code holds no rules about particular
 * colour models.
 */
#include "imaging/ColorManagement/ColorInstance.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"
#include "imaging/ColorManagement/Shadings/Shading.h"

#include <cmath>

namespace ZRN {

ColorInstance::ColorInstance(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        m_value.colorSpace = colorSpace;
        if (colorSpace)
            m_value.components.assign(size_t(colorSpace->GetComponentsNumber()), 0.0f);
    }
    VYT_CATCH
}

ColorInstance::ColorInstance(const std::shared_ptr<ColorSpace>& colorSpace, const float* values) {
    VYT_TRY {
        m_value.colorSpace = colorSpace;
        if (colorSpace && values)
            m_value.components.assign(values, values + colorSpace->GetComponentsNumber());
    }
    VYT_CATCH
}

ColorInstance::ColorInstance(const std::shared_ptr<ColorSpace>& colorSpace,
                             const std::shared_ptr<Pattern>& pattern) {
    m_value.colorSpace = colorSpace;
    m_value.pattern = pattern;
}

// The check comes before the move, so on a refusal or without a space the caller's vector is left
// as it was.
void ColorInstance::SetComponents(std::vector<float>&& components) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> space = GetColorSpace();
        if (!space)
            return;
        if (!space->IsValidComponents(components))
            VYT_THROW("Bad color components");
        m_value.components = std::move(components);
    }
    VYT_CATCH
}

void ColorInstance::SetComponents(const std::vector<float>& components) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> space = GetColorSpace();
        if (!space)
            return;
        if (!space->IsValidComponents(components)) {
            LOG_ERROR("vec.size=%i cs type=%i", int(components.size()), int(space->GetType()));
            VYT_THROW("Bad color components");
        }
        m_value.components = components;
    }
    VYT_CATCH
}

// Works in place on the stored values, as a run of one colour.
void ColorInstance::ApplyTint(float tint) {
    VYT_TRY {
        std::shared_ptr<ColorSpace> space = GetColorSpace();
        if (!space) {
            LOG_WARNING("Expired color space pointer");
            return;
        }
        // A value set unchecked may be short; the space writes a whole colour.
        if (m_value.components.size() >= size_t(space->GetComponentsNumber()))
            space->ApplyTint(tint, m_value.components.data(), 1);
    }
    VYT_CATCH
}

// A live space with no pattern, or with a pattern of another kind, is not empty.
bool ColorInstance::IsEmpty() const {
    VYT_TRY {
        if (!GetColorSpace())
            return true;
        // A shading pattern paints nothing without a shading in a colour space.
        std::shared_ptr<ShadingPattern> pattern = std::dynamic_pointer_cast<ShadingPattern>(GetPattern());
        if (!pattern)
            return false;
        const std::shared_ptr<Shading>& shading = pattern->GetShading();
        return !shading || !shading->GetColorSpace();
    }
    VYT_CATCH
}

bool ColorInstance::IsWhite() const {
    VYT_TRY {
        std::shared_ptr<ColorSpace> space = GetColorSpace();
        return space && space->IsWhite(m_value.components, 1);
    }
    VYT_CATCH
}

// Two colours without a live space pass the space test; one with and one without differ. The
// tolerance makes equality non-transitive: 0.5, 0.50008 and 0.50016 match their neighbours, but
// the outer two are 0.00016 apart and differ, so equality does not suit hashing or grouping.
bool ColorInstance::operator==(const ColorInstance& other) const {
    VYT_TRY {
        std::shared_ptr<ColorSpace> space = GetColorSpace();
        std::shared_ptr<ColorSpace> otherSpace = other.GetColorSpace();
        if (!space || !otherSpace) {
            if (space || otherSpace)
                return false;
        } else if (space != otherSpace && space->GetGlobalResourceID() != otherSpace->GetGlobalResourceID()) {
            return false;
        }

        if (GetPattern() != other.GetPattern())
            return false;

        const std::vector<float>& a = m_value.components;
        const std::vector<float>& b = other.m_value.components;
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            // Negating the within-tolerance test makes a NaN component count as a difference;
            // testing for a larger difference instead would let it pass as equal.
            if (!(std::fabs(a[i] - b[i]) <= 1e-4f))
                return false;
        }
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
