#include "imaging/Objects/Text/TextUnit.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

void TextUnit::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

} // namespace ZRN
