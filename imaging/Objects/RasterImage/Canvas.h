#pragma once

#include <cstdint>
#include <list>
#include <memory>

namespace Magick {
class Drawable;
class Image;
class VPath;
}

namespace ZRN {

class ColorManager;
class Matrix;
class RasterImage;
class Rect;

// Draws shapes and images onto an image of the image library, softens it and
// hands it back as a raster image (text and symbol shadows). Shapes wait in a
// queue until Draw, which leaves the queue as it is.
class Canvas {
public:
    // What the image library allows now, from its policy and environment:
    // pixels a side, pixels of one image and bytes of all images held in
    // memory, and the bytes one pixel takes there.
    struct Limits {
        uint64_t width = 0;
        uint64_t height = 0;
        uint64_t area = 0;
        uint64_t memory = 0;
        uint64_t bytesPerPixel = 0;
    };
    static Limits CurrentLimits();

    // A library image of the raster image's pixels.
    Canvas(const ColorManager& colorManager, RasterImage& image);
    // A white image of a library ImageType, depth 1 for bilevel (1), else 8.
    Canvas(const ColorManager& colorManager, int32_t width, int32_t height, int32_t type);
    ~Canvas();

    Canvas& AddImage(float x, float y, float width, float height, RasterImage& image);
    Canvas& AddPath(const std::list<Magick::VPath>& elements);
    Canvas& AddRectangle(const Rect& rectangle);
    // x' = a x + c y + e, y' = b x + d y + f.
    Canvas& SetMatrix(float a, float b, float c, float d, float e, float f);
    Canvas& SetMatrix(const Matrix& matrix);
    // Units: a library ResolutionType (1 per inch, 2 per centimetre).
    Canvas& SetResolution(int32_t x, int32_t y, int32_t units);
    Canvas& Draw();
    Canvas& Clear();
    // Keeps the image's depth. A radius of 0 lets the library choose one
    // from sigma; either way the radius is at most the canvas's longer side,
    // beyond which a wider kernel only costs time.
    Canvas& Blur(float radius, float sigma);
    // Enhance, then sharpen with radius 0 and sigma 1.
    Canvas& Process();
    std::shared_ptr<RasterImage> GetRasterImage();

    const std::shared_ptr<Magick::Image>& GetMagickImage() const { return m_image; }

private:
    const ColorManager& m_colorManager;
    std::shared_ptr<Magick::Image> m_image;
    std::list<Magick::Drawable> m_queue;
};

} // namespace ZRN
