#include "imaging/Objects/ShadingFill.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<ShadingFill> ShadingFill::Create() {
    VYT_TRY {
        return std::make_shared<ShadingFill>();
    }
    VYT_CATCH
}

void ShadingFill::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ShadingFill::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ShadingFill> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
