#include "imaging/Objects/PathStyle.h"

#include "common/Exception.h"
#include "imaging/Design/DesignSoftMaskGroup.h"

namespace ZRN {

bool PathStyle::HasTransparency() const {
    VYT_TRY {
        return fillAlpha != 1.0f || strokeAlpha != 1.0f || (softMask && softMaskKind != 0);
    }
    VYT_CATCH
}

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

void PathStyle::SetBlendMode(const std::string& mode) {
    blendMode = mode.empty() ? "Normal" : mode;
}

void PathStyle::SetRenderingIntent(const std::string& intent) {
    renderingIntent = intent.empty() ? "RelativeColorimetric" : intent;
}

} // namespace ZRN
