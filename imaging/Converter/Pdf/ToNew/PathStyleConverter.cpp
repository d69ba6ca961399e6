#include "imaging/Converter/Pdf/ToNew/PathStyleConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void PathStyleConverter::Convert(const PathStyle& style) {
    VYT_TRY {
        (void)style;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Reference> PathStyleConverter::CreateExtGS(const PathStyle& style) {
    VYT_TRY {
        (void)style;
        return std::shared_ptr<PDF::Reference>();
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
