#include "imaging/Objects/Functions/PostScriptFunction.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

PostScriptFunction::PostScriptFunction() : Function(4) {}

std::shared_ptr<PostScriptFunction> PostScriptFunction::Create() {
    VYT_TRY {
        return std::make_shared<PostScriptFunction>();
    }
    VYT_CATCH
}

void PostScriptFunction::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> PostScriptFunction::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<PostScriptFunction> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
