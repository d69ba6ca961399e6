#include "imaging/FontManagement/SystemCompositeFont.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<SystemCompositeFont> SystemCompositeFont::Create() {
    VYT_TRY {
        return std::make_shared<SystemCompositeFont>();
    }
    VYT_CATCH
}

void SystemCompositeFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SystemCompositeFont::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SystemCompositeFont> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
