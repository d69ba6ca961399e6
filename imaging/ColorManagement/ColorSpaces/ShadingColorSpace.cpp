#include "imaging/ColorManagement/ColorSpaces/ShadingColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ShadingColorSpace::ShadingColorSpace() : ColorSpace(Family::Special, Type::Shading) {}

std::shared_ptr<ShadingColorSpace> ShadingColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<ShadingColorSpace>();
    }
    VYT_CATCH
}

void ShadingColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ShadingColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ShadingColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
