#include "imaging/ColorManagement/ColorSpaces/ICCBasedColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ICCBasedColorSpace::ICCBasedColorSpace() : ColorSpace(Family::CIEBased, Type::ICCBased) {}

std::shared_ptr<ICCBasedColorSpace> ICCBasedColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<ICCBasedColorSpace>();
    }
    VYT_CATCH
}

void ICCBasedColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ICCBasedColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ICCBasedColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
