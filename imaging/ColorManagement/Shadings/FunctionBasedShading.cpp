#include "imaging/ColorManagement/Shadings/FunctionBasedShading.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<FunctionBasedShading> FunctionBasedShading::Create() {
    VYT_TRY {
        return std::make_shared<FunctionBasedShading>();
    }
    VYT_CATCH
}

void FunctionBasedShading::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> FunctionBasedShading::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<FunctionBasedShading> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
