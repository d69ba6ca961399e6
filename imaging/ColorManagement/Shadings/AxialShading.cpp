#include "imaging/ColorManagement/Shadings/AxialShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<AxialShading> AxialShading::Create() {
    VYT_TRY {
        return std::make_shared<AxialShading>();
    }
    VYT_CATCH
}

void AxialShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> AxialShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<AxialShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
