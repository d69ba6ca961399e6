#include "imaging/Objects/Functions/SampledFunction.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

SampledFunction::SampledFunction() : Function(0) {}

std::shared_ptr<SampledFunction> SampledFunction::Create() {
    VYT_TRY {
        return std::make_shared<SampledFunction>();
    }
    VYT_CATCH
}

void SampledFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SampledFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SampledFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
