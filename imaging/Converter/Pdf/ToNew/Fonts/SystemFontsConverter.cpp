/*
 * Passes each font, by its overload of Process, to a writer created for that one call; the writers
 * share nothing but the context, and no state is kept here from one font to the next.
 */
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemFontsConverter.h"

#include "common/Exception.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemCompositeFontsConverter.h"
#include "imaging/Converter/Pdf/ToNew/Fonts/SystemSimpleFontsConverter.h"
#include "imaging/FontManagement/SystemCompositeFont.h"
#include "imaging/FontManagement/SystemSimpleFont.h"

namespace ZRN {
namespace ConverterToPDFNew {

void SystemFontsConverter::Process(SystemSimpleFont& font) {
    VYT_TRY {
        SystemSimpleFontsConverter(m_context).Convert(font);
    }
    VYT_CATCH
}

void SystemFontsConverter::Process(SystemCompositeFont& font) {
    VYT_TRY {
        SystemCompositeFontsConverter(m_context).Convert(font);
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
