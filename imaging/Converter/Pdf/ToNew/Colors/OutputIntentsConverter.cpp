#include "imaging/Converter/Pdf/ToNew/Colors/OutputIntentsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void OutputIntentsConverter::Convert(const std::shared_ptr<OutputIntent>& intent) {
    VYT_TRY {
        (void)intent;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
