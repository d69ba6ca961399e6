/*
 * Wraps a shading so that it can stand where a colour space is expected. It has no colour values
 * of its own: the default colour is empty, and the identifier is derived from the shading's
 * identifier, or from the tag alone when there is no shading.
 */
#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ShadingColorSpace::ShadingColorSpace() : ColorSpace(Family::Special, Type::Shading) {}

std::shared_ptr<ShadingColorSpace> ShadingColorSpace::Create(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        std::shared_ptr<ShadingColorSpace> space = std::make_shared<ShadingColorSpace>();
        space->m_shading = shading;
        return space;
    }
    VYT_CATCH
}

void ShadingColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The share flag is ignored: the copy is a new space that points to the same shading, so changes
// to that shading show through both.
std::shared_ptr<BaseObject> ShadingColorSpace::Clone(bool) const {
    VYT_TRY {
        return Create(m_shading);
    }
    VYT_CATCH
}

ColorInstance ShadingColorSpace::GetDefaultColor() {
    return ColorInstance();
}

void ShadingColorSpace::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        ResourceHash input(md5);
        input.Text("SHCS");
        if (m_shading)
            input.Text(m_shading->GetGlobalResourceID());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

} // namespace ZRN
