/*
 * Accepts colour spaces without reading them or touching the context: ConvertDraw adds no
 * operation to the content, and ConvertUsing returns an empty pointer, which a caller must test
 * before dereferencing.
 */
#include "imaging/Converter/Pdf/ToNew/Colors/ColorSpacesConverter.h"

#include "common/Exception.h"

namespace ZRN {
namespace ConverterToPDFNew {

void ColorSpacesConverter::ConvertDefinition(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        (void)colorSpace;
    }
    VYT_CATCH
}

std::shared_ptr<PDF::Object> ColorSpacesConverter::ConvertUsing(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        (void)colorSpace;
        return std::shared_ptr<PDF::Object>();
    }
    VYT_CATCH
}

void ColorSpacesConverter::ConvertDraw(const std::shared_ptr<ColorSpace>& colorSpace, bool fill) {
    VYT_TRY {
        (void)colorSpace;
        (void)fill;
    }
    VYT_CATCH
}

} // namespace ConverterToPDFNew
} // namespace ZRN
