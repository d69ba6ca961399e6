#include "imaging/Objects/Text/TextServiceSpan.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<TextServiceSpan> TextServiceSpan::Create() {
    VYT_TRY {
        return std::make_shared<TextServiceSpan>();
    }
    VYT_CATCH
}

void TextServiceSpan::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextServiceSpan::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextServiceSpan> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
