#pragma once

#include "imaging/Processor/PopplerAdapter.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ZRN {

class ColorManager;
class Design;
class DesignGroup;
class DesignPage;
class RasterImage;

// Renders one design page into a new RGB or CMYK raster image: the page is
// exported as a temporary PDF held in memory (no file is written) and drawn
// by poppler's Splash device.
//
// Callers make one on the stack, set the options and call it. Renderings
// through `Render` keep poppler's bitmap in the rasterizer and reuse it for
// the next page of the same size and options (plates of one page). Poppler's
// settings are process-wide: a CMYK rendering switches overprint preview on
// for the rest of the run, and every rendering whose default space is
// ICC-based makes that profile the display profile. Renderings must not
// overlap.
class PageRasterizer {
public:
    // The manager gives the display profile and the result's colour space;
    // it is not owned and must outlive the rasterizer.
    explicit PageRasterizer(ColorManager* colorManager);
    ~PageRasterizer();

    // A page as poppler drew it: rows top first, `rowSize` bytes apart,
    // `components` bytes a pixel (3 RGB, 4 CMYK), `alpha` width x height
    // bytes or null.
    struct Rendering {
        int width = 0;
        int height = 0;
        std::size_t rowSize = 0;
        int components = 0;
        float resolution = 0.0f;
        const std::uint8_t* samples = nullptr;
        const std::uint8_t* alpha = nullptr;
    };

    // Forced off while rendering CMYK.
    void SetTransparent(bool transparent);
    // Off also turns transparency off.
    void SetGenerateRGB(bool generateRGB);

    // The page must belong to the design. `resolveFirst` resolves the whole
    // design in place first (texts, placeholders, symbol images, colouring),
    // with no variable known; resolving again changes nothing.
    std::shared_ptr<RasterImage> Rasterize(Design& design, DesignPage& page, bool resolveFirst);
    // The same rendering without making an image: the bytes stay the
    // rasterizer's and live until it renders again or goes.
    Rendering Render(Design& design, DesignPage& page, bool resolveFirst);
    // The group alone, on a page of a new design whose MediaBox is the
    // group's bounding box, resolved first. The group is shared, not copied,
    // so it must be held by a shared pointer.
    std::shared_ptr<RasterImage> RasterizeGroup(DesignGroup& group);

    // Keep the rendered alpha in the result's soft mask.
    bool transparent = false;
    bool generateRGB = true;
    // Vector and font antialiasing.
    bool antialias = true;
    // Render the box numbered `box` even when the page has a crop box.
    bool ignoreCrop = false;
    // Export mode of the temporary PDF.
    int outputType = 4;
    // The box used without a crop box: 0 MediaBox, 1 BleedBox, 2 TrimBox,
    // 3 ArtBox, 4 CropBox.
    int box = 0;
    ColorManager* colorManager;
    // Dots per inch; screen resolution unless a caller sets it.
    float dpi = 72.0f;
    // Largest page side, in points, rendered at the full `dpi`: larger
    // pages are rendered at a resolution that brings that side down to it.
    float maxSide = 1440.0f;

private:
    // True when the page's default space's profile became the display
    // profile.
    bool setUpDisplayProfile();
    // Render; with `samples`, room for the packed samples is reserved in it
    // before poppler draws.
    Rendering render(Design& design, DesignPage& page, bool resolveFirst, std::vector<std::uint8_t>* samples);

    PopplerAdapter::SplashRenderer renderer;
};

} // namespace ZRN
