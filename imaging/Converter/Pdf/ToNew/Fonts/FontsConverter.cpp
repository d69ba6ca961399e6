#include "imaging/Converter/Pdf/ToNew/Fonts/FontsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void FontsConverter::Process(SystemFont& font) {
    VYT_TRY {
        (void)font;
    }
    VYT_CATCH
}

void FontsConverter::Process(PDFFont& font) {
    VYT_TRY {
        (void)font;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
