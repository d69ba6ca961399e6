#include "imaging/Converter/Pdf/ToNew/Colors/PatternsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void PatternsConverter::ConvertDefinition(const std::shared_ptr<Pattern>& pattern) {
    VYT_TRY {
        (void)pattern;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
