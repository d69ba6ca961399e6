/*
 * Builds, copies and identifies axial shadings, and holds the members that radial ones reuse
 * through the protected constructor. The setters and the base copy reset the resource identifier,
 * and CalcGlobalResourceID derives it anew from the common shading content and the three vectors
 * kept here.
 */
#include "imaging/ColorManagement/Shadings/AxialShading.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

AxialShading::AxialShading() : Shading(2) {}

AxialShading::AxialShading(int shadingType) : Shading(shadingType) {}

std::shared_ptr<AxialShading> AxialShading::Create() {
    VYT_TRY {
        return std::make_shared<AxialShading>();
    }
    VYT_CATCH
}

void AxialShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> AxialShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<AxialShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// A source of another kind still hands over the common content; the vectors here then stay as they
// were.
void AxialShading::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Shading::copyContentFrom(source, share);
        const auto* other = dynamic_cast<const AxialShading*>(source);
        if (!other)
            return;
        m_coords = other->m_coords;
        m_domain = other->m_domain;
        m_extend = other->m_extend;
    }
    VYT_CATCH
}

void AxialShading::SetCoords(const std::vector<float>& coords) {
    m_coords = coords;
    ResetGlobalResourceID();
}

void AxialShading::SetDomain(const std::vector<float>& domain) {
    m_domain = domain;
    ResetGlobalResourceID();
}

void AxialShading::SetExtend(const std::vector<bool>& extend) {
    m_extend = extend;
    ResetGlobalResourceID();
}

// The common content goes in first and includes the shading type, so an axial and a radial shading
// with equal vectors feed different input.
void AxialShading::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        UpdateHash(&md5);
        ResourceHash(md5).Floats(m_coords).Floats(m_domain).Flags(m_extend);
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
