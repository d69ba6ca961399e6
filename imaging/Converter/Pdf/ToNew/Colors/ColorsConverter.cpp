#include "imaging/Converter/Pdf/ToNew/Colors/ColorsConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ColorsConverter::Convert(const ColorInstance& color, bool fill) {
    VYT_TRY {
        (void)m_context;
        (void)color;
        (void)fill;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
