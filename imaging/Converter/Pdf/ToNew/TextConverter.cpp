#include "imaging/Converter/Pdf/ToNew/TextConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void TextConverter::Convert(const Text& text) {
    VYT_TRY {
        (void)text;
    }
    VYT_CATCH
}

void TextConverter::Convert(const TextDiv& frame) {
    VYT_TRY {
        (void)frame;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
