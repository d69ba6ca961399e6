/*
 * Accepts a shading fill and leaves both it and the content stream as they are.
 */
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingFillConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ShadingFillConverter::Convert(ShadingFill& fill) {
    VYT_TRY {
        (void)fill;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
