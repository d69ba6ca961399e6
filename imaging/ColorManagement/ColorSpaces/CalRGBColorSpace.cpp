#include "imaging/ColorManagement/ColorSpaces/CalRGBColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

CalRGBColorSpace::CalRGBColorSpace() : ColorSpace(Family::CIEBased, Type::CalRGB) {}

std::shared_ptr<CalRGBColorSpace> CalRGBColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<CalRGBColorSpace>();
    }
    VYT_CATCH
}

void CalRGBColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> CalRGBColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CalRGBColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
