#include "imaging/Converter/Pdf/ToNew/Fonts/SystemSimpleFontsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void SystemSimpleFontsConverter::Convert(SystemSimpleFont& font) {
    (void)font;
    (void)m_context;
    VYT_THROW("Font export not built");
}

} // namespace ConverterToPDFNew
} // namespace ZRN
