#include "imaging/Objects/Functions/ExponentialFunction.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

ExponentialFunction::ExponentialFunction() : Function(2) {}

std::shared_ptr<ExponentialFunction> ExponentialFunction::Create() {
    VYT_TRY {
        return std::make_shared<ExponentialFunction>();
    }
    VYT_CATCH
}

void ExponentialFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ExponentialFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ExponentialFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
