/*
 * Convert ignores its argument and returns an empty pointer, so a caller has to be ready for null.
 */
#include "imaging/Converter/Pdf/ToNew/FunctionsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

std::shared_ptr<PDF::Object> FunctionsConverter::Convert(const std::shared_ptr<Function>& function) {
    VYT_TRY {
        (void)function;
        return std::shared_ptr<PDF::Object>();
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
