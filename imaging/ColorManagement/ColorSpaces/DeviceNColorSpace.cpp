#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

DeviceNColorSpace::DeviceNColorSpace() : ColorSpace(Family::Special, Type::DeviceN) {}

std::shared_ptr<DeviceNColorSpace> DeviceNColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<DeviceNColorSpace>();
    }
    VYT_CATCH
}

void DeviceNColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DeviceNColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DeviceNColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
