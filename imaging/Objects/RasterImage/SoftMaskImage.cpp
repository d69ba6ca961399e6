#include "imaging/Objects/RasterImage/SoftMaskImage.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<SoftMaskImage> SoftMaskImage::Create() {
    VYT_TRY {
        return std::make_shared<SoftMaskImage>();
    }
    VYT_CATCH
}

void SoftMaskImage::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SoftMaskImage::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SoftMaskImage> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
