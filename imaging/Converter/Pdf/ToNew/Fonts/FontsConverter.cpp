#include "imaging/Converter/Pdf/ToNew/Fonts/FontsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemFontsConverter.h"
#include "imaging/FontManagement/PDFFont.h"
#include "imaging/FontManagement/SystemFont.h"

namespace ZRN {
namespace ConverterToPDFNew {

void FontsConverter::Process(SystemFont& font) {
    VYT_TRY {
        SystemFontsConverter converter(m_context);
        font.Apply(converter);
    }
    VYT_CATCH
}

void FontsConverter::Process(PDFFont& font) {
    VYT_TRY {
        // Copying fonts taken from PDF files is not built yet; until it is,
        // they stay out of the output as before, so that saving imported
        // pages keeps working. PDFFontsConverter(m_context).Convert(font)
        // goes here.
        (void)font;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
