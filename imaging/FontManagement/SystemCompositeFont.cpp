#include "imaging/FontManagement/SystemCompositeFont.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

SystemCompositeFont::SystemCompositeFont(const std::vector<std::string>& files) : SystemFont(files) {}

void SystemCompositeFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

} // namespace ZRN
