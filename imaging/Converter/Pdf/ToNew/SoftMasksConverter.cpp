#include "imaging/Converter/Pdf/ToNew/SoftMasksConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void SoftMasksConverter::Convert(const std::shared_ptr<DesignSoftMaskGroup>& group) {
    VYT_TRY {
        (void)group;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
