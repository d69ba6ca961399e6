#include "imaging/ColorManagement/Patterns/ShadingPattern.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<ShadingPattern> ShadingPattern::Create() {
    VYT_TRY {
        return std::make_shared<ShadingPattern>();
    }
    VYT_CATCH
}

void ShadingPattern::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> ShadingPattern::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<ShadingPattern> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
