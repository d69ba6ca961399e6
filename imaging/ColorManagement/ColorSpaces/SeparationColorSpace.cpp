#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

SeparationColorSpace::SeparationColorSpace() : ColorSpace(Family::Special, Type::Separation) {}

std::shared_ptr<SeparationColorSpace> SeparationColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<SeparationColorSpace>();
    }
    VYT_CATCH
}

void SeparationColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SeparationColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SeparationColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
