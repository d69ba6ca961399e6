#pragma once

#include <cstdint>
#include <memory>

namespace Magick {
class Image;
}

namespace ZRN {

class ColorManager;
class RasterImage;

// Converts raster images into images of the image library and back. Pixels
// cross only as 8-bit samples through the library's pixel import and export
// (or its "MONO" format for one-bit images), whatever the library's own depth.
class RasterImageProcessor {
public:
    explicit RasterImageProcessor(const ColorManager& colorManager);

    // A library image of the image's pixels. Type 0 chooses by components:
    // grey (bilevel for an image mask), RGB or CMYK, with alpha when the image
    // has a soft mask or white is to become transparent. CMYK with alpha
    // becomes RGB through the default profiles. With whiteToTransparent,
    // pixels whose red, green and blue all pass 239 become transparent white.
    std::shared_ptr<Magick::Image> CreateMagick(RasterImage& image, int type, bool whiteToTransparent);
    // A raster image of the library image's pixels in "DeviceGray",
    // "DeviceRGB" or "DeviceCMYK", 8 bits per component (1 for a bilevel
    // image, then an image mask), alpha in a soft mask, resolution in dots
    // per inch. Other library colour spaces are taken to sRGB first.
    std::shared_ptr<RasterImage> CreateFromMagick(const Magick::Image& magickImage);

    // Keeps the image and an RGB library image of it (CMYK through the
    // default profiles), with alpha when it has a soft mask. An empty image
    // is only logged.
    void SetRasterImage(const std::shared_ptr<RasterImage>& image, bool whiteToTransparent);
    const std::shared_ptr<Magick::Image>& GetMagickImage() const { return m_magickImage; }
    // CreateFromMagick of the held library image.
    std::shared_ptr<RasterImage> GetRasterImage();

private:
    std::shared_ptr<RasterImage> m_image;
    std::shared_ptr<Magick::Image> m_magickImage;
    const ColorManager& m_colorManager;
};

} // namespace ZRN
