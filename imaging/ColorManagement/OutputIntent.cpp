#include "imaging/ColorManagement/OutputIntent.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<OutputIntent> OutputIntent::Create() {
    VYT_TRY {
        return std::make_shared<OutputIntent>();
    }
    VYT_CATCH
}

void OutputIntent::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> OutputIntent::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<OutputIntent> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
