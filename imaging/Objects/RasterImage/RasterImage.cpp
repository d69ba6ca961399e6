#include "imaging/Objects/RasterImage/RasterImage.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<RasterImage> RasterImage::Create() {
    VYT_TRY {
        return std::make_shared<RasterImage>();
    }
    VYT_CATCH
}

void RasterImage::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> RasterImage::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<RasterImage> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
