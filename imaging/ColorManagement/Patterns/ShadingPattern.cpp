/*
 * Implements the pattern of type 2, which pairs a shading with a graphics state. Clone makes an
 * empty pattern and fills it through copyContentFrom, which runs the base copy first and then
 * takes the shading and the state. CalcGlobalResourceID hashes the shading, the matrix and the
 * state into the identifier, so SetShading resets it.
 */
#include "imaging/ColorManagement/Patterns/ShadingPattern.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Design/DesignSoftMaskGroup.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ShadingPattern::ShadingPattern() : Pattern(2) {}

std::shared_ptr<ShadingPattern> ShadingPattern::Create() {
    VYT_TRY {
        return std::make_shared<ShadingPattern>();
    }
    VYT_CATCH
}

void ShadingPattern::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ShadingPattern::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ShadingPattern> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// The shading pointer is taken over whatever the flag says. The base call resets the identifier
// before these two members change, so nothing may ask for it in between.
void ShadingPattern::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Pattern::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const ShadingPattern*>(source);
        if (!other)
            return;
        m_shading = other->m_shading;
        m_extGState = other->m_extGState;
    }
    VYT_CATCH
}

void ShadingPattern::SetShading(const std::shared_ptr<Shading>& shading) {
    m_shading = shading;
    ResetGlobalResourceID();
}

// The order and form of the inputs define the identifier, so changing either changes it for
// existing patterns. The soft mask's own identifier is added only when its kind is non-zero and
// the mask exists. The last three entries join as a group: with no stroke adjustment, text
// knockout on and smoothness -1 nothing is added, while smoothness 0 alone adds all three.
void ShadingPattern::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("ShPattern");
        if (m_shading)
            input.Text(m_shading->GetGlobalResourceID());
        input.Transform(matrix);

        // What the pattern's ExtGState dictionary is written from.
        const PathStyle& state = m_extGState;
        input.Integer(state.overprintMode)
            .Flag(state.fillOverprint)
            .Flag(state.strokeOverprint)
            .Flag(state.alphaIsShape)
            .Float(state.strokeAlpha)
            .Float(state.fillAlpha)
            .SizedText(state.blendMode)
            .SizedText(state.renderingIntent)
            .Float(state.flatness)
            .Integer(state.softMaskKind);
        if (state.softMaskKind != 0 && state.softMask)
            input.Text(state.softMask->GetGlobalResourceID());
        // Only away from the defaults, so that identifiers of patterns
        // without them stay.
        if (state.strokeAdjustment || !state.textKnockout || state.smoothness >= 0)
            input.Flag(state.strokeAdjustment).Flag(state.textKnockout).Float(state.smoothness);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
