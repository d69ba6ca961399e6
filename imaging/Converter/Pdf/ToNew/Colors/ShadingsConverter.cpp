/*
 * Accepts a shading definition and leaves both it and the document as they are.
 */
#include "imaging/Converter/Pdf/ToNew/Colors/ShadingsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ShadingsConverter::ConvertDefinition(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        (void)shading;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
