#include "imaging/Objects/Function.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

Function::Function(int type) : m_type(type) {}

void Function::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

} // namespace ZRN
