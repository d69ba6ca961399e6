#include "imaging/FontManagement/SystemSimpleFont.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<SystemSimpleFont> SystemSimpleFont::Create() {
    VYT_TRY {
        return std::make_shared<SystemSimpleFont>();
    }
    VYT_CATCH
}

void SystemSimpleFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SystemSimpleFont::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SystemSimpleFont> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
