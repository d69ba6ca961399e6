#include "imaging/Converter/Pdf/ToNew/RasterImagesConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void RasterImagesConverter::ConvertDefinition(const std::shared_ptr<RasterImage>& image) {
    VYT_TRY {
        (void)image;
    }
    VYT_CATCH
}

void RasterImagesConverter::ConvertUsing(RasterImage& image) {
    VYT_TRY {
        (void)image;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
