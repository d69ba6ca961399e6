#pragma once

#include <memory>

namespace PDF {
class DataSource;
class Object;
} // namespace PDF

namespace ZRN {

class RasterImage;

namespace ConverterToPDFNew {

class Context;

// Writes each used raster image once as an image XObject, with its soft mask
// or mask and its alternates, and draws written images. Image data travels
// as it was read, still encoded; only JPEG 2000 data may be re-encoded as
// JPEG when the export asks for it.
class RasterImagesConverter {
public:
    explicit RasterImagesConverter(Context* context) : m_context(context) {}

    // Writes the image unless one is written under its resource identifier.
    // A soft-mask image is written as the mask it is.
    void ConvertDefinition(const std::shared_ptr<RasterImage>& image);
    // Draws a written image in the current content. An image mask without a
    // fill colour draws nothing.
    void ConvertUsing(RasterImage& image);

private:
    // The reference of the image's XObject, written now or found written.
    // A mask image (asMask) carries Matte but no masks, intent or
    // alternates; alternates carry no alternates of their own.
    std::shared_ptr<PDF::Object> convertInternalDefinition(const std::shared_ptr<RasterImage>& image, bool asMask,
                                                           bool withAlternates = true);
    // The data to attach: the image's own, copied, or its JPEG 2000 data
    // decoded for JPEG encoding.
    std::shared_ptr<PDF::DataSource> dataOf(const RasterImage& image);
    // Empty, with one warning, when JPEG cannot hold the image.
    std::shared_ptr<PDF::DataSource> reencodedAsJpeg(const RasterImage& image);

    Context* m_context;
};

} // namespace ConverterToPDFNew
} // namespace ZRN
