#include "imaging/Objects/Text/TextRange.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<TextRange> TextRange::Create() {
    VYT_TRY {
        return std::make_shared<TextRange>();
    }
    VYT_CATCH
}

void TextRange::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> TextRange::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<TextRange> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
