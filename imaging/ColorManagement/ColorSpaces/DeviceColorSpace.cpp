#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<DeviceColorSpace> DeviceColorSpace::Create() {
    VYT_TRY {
        return std::make_shared<DeviceColorSpace>();
    }
    VYT_CATCH
}

void DeviceColorSpace::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> DeviceColorSpace::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<DeviceColorSpace> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
