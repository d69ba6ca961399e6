/*
 * Adds a Matte to a raster image and carries it through cloning and hashing, so that masks
 * differing only in their Matte get different content hashes.
 */
#include "imaging/Objects/RasterImage/SoftMaskImage.h"

#include "common/Exception.h"
#include "imaging/Objects/ResourceHash.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

SoftMaskImage::SoftMaskImage(const RasterImageDescriptor& descriptor) : RasterImage(descriptor) {}

std::shared_ptr<SoftMaskImage> SoftMaskImage::Create(const RasterImageDescriptor& descriptor) {
    VYT_TRY {
        return std::make_shared<SoftMaskImage>(descriptor);
    }
    VYT_CATCH
}

void SoftMaskImage::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// `share` is passed on for the raster content only; the Matte is set separately.
std::shared_ptr<BaseObject> SoftMaskImage::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SoftMaskImage> copy = Create(GetDescriptor());
        copy->copyContentFrom(this, share);
        copy->SetMatte(m_matte);
        return copy;
    }
    VYT_CATCH
}

// The Matte is part of the hash, so an identifier computed earlier no longer holds.
void SoftMaskImage::SetMatte(const std::vector<float>& matte) {
    m_matte = matte;
    ResetGlobalResourceID();
}

void SoftMaskImage::hashContent(ResourceHash& input) {
    RasterImage::hashContent(input);
    input.Text("MATTE").SizedFloats(m_matte);
}

} // namespace ZRN
