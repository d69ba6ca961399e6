/*
 * Finds the sides on which a page prints up to the edge of a rectangle by rendering just that
 * rectangle and looking at the border pixels. testBleedSides moves the rectangle into page
 * coordinates, clips it, sets it as the CropBox and rasterizes; sidesReached then scans the image.
 * The CropBox is the channel between the two steps, so it must be set before the rendering.
 */
#include "imaging/Processor/BleedSidesAnalyzer.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/PageRasterizer.h"
#include "pdf/BaseTypes/DataSource.h"

#include <cstdint>
#include <vector>

namespace ZRN {

namespace {

// Any of a pixel's three samples below this is ink.
constexpr std::uint8_t kInk = 240;

// Pure yellow (255, 255, 0) is ink because of its last sample, while (240, 240, 240) still counts
// as blank.
bool inked(const std::uint8_t* pixel) { return pixel[0] < kInk || pixel[1] < kInk || pixel[2] < kInk; }

// Expects tightly packed rows of three one-byte samples per pixel, with the top row first. A side
// whose flag is false is not scanned.
std::string sidesReached(const RasterImage& image, bool top, bool bottom, bool left, bool right) {
    const int64_t width = image.GetDescriptor().width;
    const int64_t height = image.GetDescriptor().height;
    if (!image.GetData())
        VYT_THROW("Null image data");
    std::vector<std::uint8_t> scratch;
    const std::vector<std::uint8_t>& samples = image.GetData()->ReadBytes(scratch);
    // The size check below needs 100 * 3 * 50 = 15000 bytes for a 100 by 50 image. A negative
    // width would wrap to a huge value here, but the check tests width first.
    const size_t row = static_cast<size_t>(width) * 3;
    if (width <= 0 || height <= 0 || samples.size() < row * static_cast<size_t>(height))
        VYT_THROW("Invalid raster data");

    auto rowInked = [&](int64_t y) {
        const std::uint8_t* start = samples.data() + row * static_cast<size_t>(y);
        for (int64_t x = 0; x < width; ++x)
            if (inked(start + 3 * x))
                return true;
        return false;
    };
    // Steps down the image one whole row at a time, staying 3 * x bytes into each.
    auto columnInked = [&](int64_t x) {
        for (int64_t y = 0; y < height; ++y)
            if (inked(samples.data() + row * static_cast<size_t>(y) + 3 * x))
                return true;
        return false;
    };
    std::string letters;
    if (top && rowInked(0))
        letters += 't';
    if (bottom && rowInked(height - 1))
        letters += 'b';
    if (left && columnInked(0))
        letters += 'l';
    if (right && columnInked(width - 1))
        letters += 'r';
    return letters;
}

} // namespace

std::string BleedSidesAnalyzer::testBleedSides(DesignPage& page, Rect rect) {
    VYT_TRY {
        auto* layout = dynamic_cast<DefaultDesignPageLayout*>(page.GetLayout().get());
        if (!layout)
            VYT_THROW("Page layout not a DefaultDesignPageLayout");
        const Rect media = layout->GetMediaBox();
        rect.Offset(media.x0, media.y0);
        const Rect savedCrop = layout->GetCropBox();

        Rect clipped = rect;
        clipped.Intersect(media);
        if (clipped.IsEmpty()) {
            // The layout is still untouched here, so there is no CropBox to put back.
            LOG_TRACE("Crop rect is empty.");
            return std::string();
        }
        const bool left = clipped.x0 <= rect.x0;
        const bool right = rect.x1 <= clipped.x1;
        const bool top = rect.y1 <= clipped.y1;
        const bool bottom = clipped.y0 <= rect.y0;
        LOG_TRACE("left=%i right=%i top=%i bottom=%i", left, right, top, bottom);
        if (!left && !right && !top && !bottom)
            return std::string();

        Design* design = page.GetDesign();
        if (!design || !design->GetColorManager())
            VYT_THROW("Null design");
        layout->SetCropBox(clipped);
        try {
            // A side is tested only if clipping left it in place: with a MediaBox from x 0 to 600,
            // a rectangle from -10 to 300 is cut to 0 on the left, so only its right side
            // qualifies horizontally.
            PageRasterizer rasterizer(design->GetColorManager().get());
            rasterizer.SetTransparent(false);
            rasterizer.outputType = 4;
            // With 72 page units to the inch, the outermost pixel row covers about half a unit.
            rasterizer.dpi = 144.0f;
            // sidesReached reads three samples per pixel, so the output has to be RGB.
            rasterizer.SetGenerateRGB(true);
            rasterizer.antialias = false;
            std::shared_ptr<RasterImage> image = rasterizer.Rasterize(*design, page, false);
            if (!image)
                VYT_THROW("Null image");
            return sidesReached(*image, top, bottom, left, right);
        } catch (...) {
            // Also reached when sidesReached rejects the raster data, not just when the rendering
            // fails.
            layout->SetCropBox(savedCrop);
            throw;
        }
    }
    VYT_CATCH
}

} // namespace ZRN
