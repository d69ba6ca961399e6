#include "imaging/ColorManagement/Patterns/TilingPattern.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<TilingPattern> TilingPattern::Create() {
    VYT_TRY {
        return std::make_shared<TilingPattern>();
    }
    VYT_CATCH
}

void TilingPattern::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TilingPattern::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TilingPattern> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
