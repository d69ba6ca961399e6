/*
 * Passes each font to the writer for its class; a system font first applies itself to a second
 * processor, which picks the writer.
 */
#include "imaging/Converter/Pdf/ToNew/Fonts/FontsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/PDFFontsConverter.h"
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

// Objects shared between fonts are still written once, as the context remembers the copies.
void FontsConverter::Process(PDFFont& font) {
    VYT_TRY {
        PDFFontsConverter(m_context).Convert(font);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
