/*
 * Collects drawing commands in a queue and renders them onto one library image, which is then
 * filtered and converted to a raster image. Adding shapes and setting a matrix only extend the
 * queue; the pixels change in Draw, Blur and Process. Queue order matters, because a matrix acts
 * on the shapes queued after it. Draw keeps the queue, so Clear has to come before a new set of
 * shapes unless the old ones are to be painted again.
 */
#include "imaging/Objects/RasterImage/Canvas.h"

#include "common/Exception.h"
#include "imaging/Objects/Geom/Matrix.h"
#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Objects/RasterImage/MagickLibrary.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"

#include <Magick++.h>

#include <algorithm>

namespace ZRN {

// The library is initialized first, so that the limits are read from a library that is already set
// up.
Canvas::Limits Canvas::CurrentLimits() {
    VYT_TRY {
        MagickLibrary::Initialize();
        Limits limits;
        limits.width = Magick::ResourceLimits::width();
        limits.height = Magick::ResourceLimits::height();
        limits.area = Magick::ResourceLimits::area();
        limits.memory = Magick::ResourceLimits::memory();
        limits.bytesPerPixel = sizeof(MagickCore::PixelPacket);
        return limits;
    }
    VYT_CATCH
}

// The colour manager is held by reference and used again by AddImage and GetRasterImage, so it
// must outlive the canvas.
Canvas::Canvas(const ColorManager& colorManager, RasterImage& image) : m_colorManager(colorManager) {
    VYT_TRY {
        RasterImageProcessor processor(m_colorManager);
        m_image = processor.CreateMagick(image, 0, false);
    }
    VYT_CATCH
}

// The size is checked before the casts to size_t, where a negative number would turn into a huge
// one.
Canvas::Canvas(const ColorManager& colorManager, int32_t width, int32_t height, int32_t type)
    : m_colorManager(colorManager) {
    VYT_TRY {
        MagickLibrary::Initialize();
        if (width <= 0 || height <= 0)
            VYT_THROW("Invalid canvas size %ix%i", width, height);
        m_image = std::make_shared<Magick::Image>(
            Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)), Magick::Color("white"));
        m_image->type(static_cast<Magick::ImageType>(type));
        m_image->depth(type == Magick::BilevelType ? 1 : 8);
    }
    VYT_CATCH
}

Canvas::~Canvas() = default;

// The drawable keeps its own handle on the picture's pixels, so the local pointer may go before
// Draw runs.
Canvas& Canvas::AddImage(float x, float y, float width, float height, RasterImage& image) {
    VYT_TRY {
        RasterImageProcessor processor(m_colorManager);
        std::shared_ptr<Magick::Image> picture = processor.CreateMagick(image, 0, false);
        m_queue.push_back(Magick::DrawableCompositeImage(x, y, width, height, *picture));
        return *this;
    }
    VYT_CATCH
}

Canvas& Canvas::AddPath(const std::list<Magick::VPath>& elements) {
    VYT_TRY {
        m_queue.push_back(Magick::DrawablePath(elements));
        return *this;
    }
    VYT_CATCH
}

Canvas& Canvas::AddRectangle(const Rect& rectangle) {
    VYT_TRY {
        m_queue.push_back(Magick::DrawableRectangle(rectangle.x0, rectangle.y0, rectangle.x1, rectangle.y1));
        return *this;
    }
    VYT_CATCH
}

// The library takes both scales first, then the two skews, then the offsets, hence the order a d b
// c e f. The quarter turn 0 1 -1 0 10 20 is passed as 0 0 1 -1 10 20 and takes the point 1 0 to 10
// 21.
Canvas& Canvas::SetMatrix(float a, float b, float c, float d, float e, float f) {
    VYT_TRY {
        m_queue.push_back(Magick::DrawableAffine(a, d, b, c, e, f));
        return *this;
    }
    VYT_CATCH
}

Canvas& Canvas::SetMatrix(const Matrix& matrix) {
    VYT_TRY {
        return SetMatrix(matrix.GetValue(0), matrix.GetValue(1), matrix.GetValue(2), matrix.GetValue(3),
                         matrix.GetValue(4), matrix.GetValue(5));
    }
    VYT_CATCH
}

// This only labels the image with a resolution; the pixels are not resampled. Zero is accepted,
// negative values are not.
Canvas& Canvas::SetResolution(int32_t x, int32_t y, int32_t units) {
    VYT_TRY {
        if (x < 0 || y < 0)
            VYT_THROW("Invalid resolution %ix%i", x, y);
        m_image->resolutionUnits(static_cast<Magick::ResolutionType>(units));
        m_image->density(Magick::Geometry(static_cast<size_t>(x), static_cast<size_t>(y)));
        return *this;
    }
    VYT_CATCH
}

// The context pushed here also keeps the queued matrices from reaching a later drawing. A second
// call paints the same queue over the first result.
Canvas& Canvas::Draw() {
    VYT_TRY {
        // The library's drawing context applies an affine transform once when
        // it is queued and again when the drawing is rendered; inside a
        // context of its own that is popped before rendering, it counts once.
        std::list<Magick::Drawable> drawing;
        drawing.push_back(Magick::DrawablePushGraphicContext());
        drawing.insert(drawing.end(), m_queue.begin(), m_queue.end());
        drawing.push_back(Magick::DrawablePopGraphicContext());
        m_image->draw(drawing);
        return *this;
    }
    VYT_CATCH
}

// Only the waiting shapes go; what has been drawn stays on the image.
Canvas& Canvas::Clear() {
    m_queue.clear();
    return *this;
}

// With radius 0 on a 100 x 40 canvas, sigma 10 reaches about 50 pixels, so 0 is passed on and the
// library chooses. Sigma 30 would reach 150, more than the side of 100, so 100 is passed instead.
// A negative radius counts as 0. The depth is noted before the blur and set again after it.
Canvas& Canvas::Blur(float radius, float sigma) {
    VYT_TRY {
        size_t depth = m_image->depth();
        // The library's own choice reaches about five sigmas.
        const double side = double(std::max(m_image->columns(), m_image->rows()));
        double used = radius > 0 ? radius : 0;
        if ((used > 0 ? used : 5.0 * sigma) > side)
            used = side;
        m_image->blur(used, sigma);
        m_image->depth(depth);
        return *this;
    }
    VYT_CATCH
}

// Works on the pixels as they are now, so shapes still in the queue are not affected; call Draw
// first.
Canvas& Canvas::Process() {
    VYT_TRY {
        m_image->enhance();
        m_image->sharpen(0, 1);
        return *this;
    }
    VYT_CATCH
}

// Shapes queued but not yet drawn are missing from the result.
std::shared_ptr<RasterImage> Canvas::GetRasterImage() {
    VYT_TRY {
        RasterImageProcessor processor(m_colorManager);
        return processor.CreateFromMagick(*m_image);
    }
    VYT_CATCH
}

} // namespace ZRN
