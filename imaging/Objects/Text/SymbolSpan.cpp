#include "imaging/Objects/Text/SymbolSpan.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

std::shared_ptr<SymbolSpan> SymbolSpan::Create() {
    VYT_TRY {
        return std::make_shared<SymbolSpan>();
    }
    VYT_CATCH
}

void SymbolSpan::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SymbolSpan::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<SymbolSpan> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
