/*
 * Compares painting styles strictly, tells whether one needs transparency, and puts its
 * graphics-state fields back to their defaults. Identical builds on Equals from the header, adding
 * its own colour test and a bitwise pass over the numbers.
 */
#include "imaging/Objects/PathStyle.h"

#include "common/Exception.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/SameBits.h"

namespace ZRN {

namespace {

// Compares owners without locking, so it also works for expired pointers; two empty ones count as
// the same.
template <class T>
bool sameObject(const std::weak_ptr<T>& a, const std::weak_ptr<T>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool identicalColor(const ColorInstance& a, const ColorInstance& b) {
    const ColorInstance::ColorValue& x = a.GetValue();
    const ColorInstance::ColorValue& y = b.GetValue();
    return sameObject(x.colorSpace, y.colorSpace) && sameObject(x.pattern, y.pattern) &&
           SameBits(x.components, y.components);
}

} // namespace

// Equals alone would take 0 and -0 as the same. A new floating-point field has to be added both
// there and here.
bool PathStyle::Identical(const PathStyle& other) const {
    return Equals(other, identicalColor) && SameBits(lineWidth, other.lineWidth) &&
           SameBits(miterLimit, other.miterLimit) && SameBits(dashPhase, other.dashPhase) &&
           SameBits(dashArray, other.dashArray) && SameBits(strokeAlpha, other.strokeAlpha) &&
           SameBits(fillAlpha, other.fillAlpha) && SameBits(flatness, other.flatness) &&
           SameBits(smoothness, other.smoothness);
}

bool PathStyle::HasTransparency() const {
    VYT_TRY {
        return fillAlpha != 1.0f || strokeAlpha != 1.0f || (softMask && softMaskKind != 0);
    }
    VYT_CATCH
}

// Only this style's share of the mask group is released; other styles holding it keep it.
void PathStyle::ResetExtGState() {
    VYT_TRY {
        clip = false;
        blendMode = "Normal";
        renderingIntent = "RelativeColorimetric";
        softMaskKind = 0;
        softMask.reset();
    }
    VYT_CATCH
}

// The name is stored as given, without a check against the known modes.
void PathStyle::SetBlendMode(const std::string& mode) {
    blendMode = mode.empty() ? "Normal" : mode;
}

void PathStyle::SetRenderingIntent(const std::string& intent) {
    renderingIntent = intent.empty() ? "RelativeColorimetric" : intent;
}

} // namespace ZRN
