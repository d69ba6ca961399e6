#include "imaging/ColorManagement/ColorSpaces/CalGrayColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

CalGrayColorSpace::CalGrayColorSpace() : ColorSpace(Family::CIEBased, Type::CalGray) {}

std::shared_ptr<CalGrayColorSpace> CalGrayColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<CalGrayColorSpace>();
    }
    VYT_CATCH
}

void CalGrayColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> CalGrayColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CalGrayColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
