#include "imaging/ColorManagement/ColorSpaces/LabColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

LabColorSpace::LabColorSpace() : ColorSpace(Family::CIEBased, Type::Lab) {}

std::shared_ptr<LabColorSpace> LabColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<LabColorSpace>();
    }
    VYT_CATCH
}

void LabColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> LabColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<LabColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
