#include "imaging/Converter/Pdf/ToNew/Fonts/PDFFontsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void PDFFontsConverter::Convert(PDFFont& font) {
    (void)font;
    (void)m_context;
    VYT_THROW("Font export not built");
}

} // namespace ConverterToPDFNew
} // namespace ZRN
