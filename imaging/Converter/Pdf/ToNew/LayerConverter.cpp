#include "imaging/Converter/Pdf/ToNew/LayerConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void LayerConverter::Convert() {
    VYT_TRY {
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
