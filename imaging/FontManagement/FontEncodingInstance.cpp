#include "imaging/FontManagement/FontEncodingInstance.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<FontEncodingInstance> FontEncodingInstance::Create() {
    VYT_TRY {
        return std::make_shared<FontEncodingInstance>();
    }
    VYT_CATCH
}

void FontEncodingInstance::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> FontEncodingInstance::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<FontEncodingInstance> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
