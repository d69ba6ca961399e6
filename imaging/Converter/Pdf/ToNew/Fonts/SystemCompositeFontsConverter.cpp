#include "imaging/Converter/Pdf/ToNew/Fonts/SystemCompositeFontsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void SystemCompositeFontsConverter::Convert(SystemCompositeFont& font) {
    (void)font;
    (void)m_context;
    VYT_THROW("Font export not built");
}

} // namespace ConverterToPDFNew
} // namespace ZRN
