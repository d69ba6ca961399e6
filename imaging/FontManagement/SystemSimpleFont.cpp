#include "imaging/FontManagement/SystemSimpleFont.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

SystemSimpleFont::SystemSimpleFont(const std::vector<std::string>& files) : SystemFont(files) {}

void SystemSimpleFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

} // namespace ZRN
