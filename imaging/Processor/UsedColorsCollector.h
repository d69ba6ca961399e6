#pragma once

#include "imaging/Objects/Geom/Rect.h"
#include "imaging/Processor/PageRasterizer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

class Design;
class DesignPage;
class RasterImage;

// Finds the spot colours that really leave ink on a page (or on an area of
// it) and which of them overprint, touch (trapping) or come close
// (registration). Each spot's plate, and the process plate, is rendered from
// a fresh page copy at 300 dpi without antialiasing; the page itself never
// changes. Only one plate raster is alive at a time: each becomes an ink map
// of one bit per pixel before the next is rendered.
//
// A plate is empty when every sample byte is 240 or more; an ink pixel has
// all three bytes at 31 or less. Neighbourhoods stay inside the plate: a
// pixel at the left edge has no neighbour at the right edge of the row
// above. The colorant "None" never marks and gets no plate. One collector
// serves one `process` call.
class UsedColorsCollector {
public:
    using Pair = std::pair<std::string, std::string>;
    using Pairs = std::vector<Pair>;

    UsedColorsCollector() = default;

    // The area is relative to the media box's lower-left corner; an empty
    // rectangle means the whole media box. The page must belong to a design
    // held by a shared pointer and have a default layout ("Page layout not a
    // DefaultDesignPageLayout").
    void process(DesignPage& page, const Rect& area);

    // The analyser's mode (0 nothing, 1 colour, 2 grey, 3 black and white,
    // 4 spot tints, 5 solid spot).
    int GetColorMode() const { return colorMode; }
    // The analyser's mode, or 4 when it found process content whose plate
    // comes out empty (checked only when the page has spot colours).
    int GetPageColorMode() const { return pageColorMode; }
    // Every spot name the analyser found, in byte order.
    const std::vector<std::string>& GetSpotNames() const { return spotNames; }
    // Those whose plate is not empty, in the same order.
    const std::vector<std::string>& GetUsedSpotNames() const { return usedSpotNames; }
    // Pairs with the first name before the second in byte order. Every
    // overprint pair is also a trapping pair, every trapping pair also a
    // registration pair.
    const Pairs& GetOverprintPairs() const { return overprintPairs; }
    const Pairs& GetTrappingPairs() const { return trappingPairs; }
    const Pairs& GetRegistrationPairs() const { return registrationPairs; }

    // The rendered plate of one spot colorant, or of the process colours
    // (every spot of the page whitened) when `processPlate` is set; none when
    // the area misses the media box. A spot named "Process" is a spot like
    // any other. On success the copy's crop box keeps the clip.
    std::shared_ptr<RasterImage> createSeparationRaster(DesignPage& page, const std::string& name, bool processPlate,
                                                        const Rect& area);
    // True for no raster, no samples, or every sample byte at 240 or more.
    static bool isPageEmpty(const RasterImage* raster);
    // Makes the ink map of an 8-bit RGB plate under the name: 1 ink, 0 none.
    // The first plate sets the map size; a plate of another size is read
    // within its own samples, the rest of its map left without ink.
    void createRegistrationPlate(const RasterImage& raster, const std::string& name);
    // Fills the three pair lists from the ink maps.
    void checkRegistraion();
    // Whether the list holds the pair in either order.
    static bool containsPair(const Pairs& list, const std::string& first, const std::string& second);

private:
    // A separated page copy cropped to the clip, with its design; no page
    // when the area misses the media box.
    struct SeparatedCopy {
        std::shared_ptr<Design> design;
        std::shared_ptr<DesignPage> page;
        Rect savedCrop;
    };
    SeparatedCopy separatedCopy(DesignPage& page, const std::string& name, bool processPlate, const Rect& area);
    static void setUpPlateRasterizer(PageRasterizer& rasterizer);
    // True when no byte of the rendered plate is below 240.
    static bool isEmpty(const PageRasterizer::Rendering& plate);
    // The ink map of a rendered 8-bit RGB plate, as createRegistrationPlate.
    void addInkMap(const std::string& name, const PageRasterizer::Rendering& plate);
    // `rows` rows of `width` pixels of three bytes, `rowSize` apart, of a
    // plate of `height` rows; `size` bytes in all.
    void addInkMap(const std::string& name, int width, int height, int rows, size_t rowSize,
                   const std::uint8_t* samples, size_t size);

    // The pixels dx = -halfWidth..halfWidth of the row dy away.
    struct Span {
        int dy;
        int halfWidth;
    };
    // Every pixel reached from an ink pixel of `ink` by a span of the
    // neighbourhood, staying inside the plate (ink included), into `marked`.
    void grow(const std::vector<std::uint64_t>& ink, const std::vector<Span>& neighbourhood,
              std::vector<std::uint64_t>& marked) const;

    int colorMode = 0;
    int pageColorMode = 0;
    std::vector<std::string> spotNames;
    std::vector<std::string> usedSpotNames;
    Pairs trappingPairs;
    Pairs registrationPairs;
    Pairs overprintPairs;
    int plateWidth = 0;
    int plateHeight = 0;
    // 64-bit words a row of a map takes.
    size_t rowWords = 0;
    // Ink maps by spot name (byte order): a bit a pixel, pixel x of row y
    // at bit x % 64 of word y * rowWords + x / 64; bits past the plate's
    // width stay clear.
    std::map<std::string, std::vector<std::uint64_t>> plates;
};

} // namespace ZRN
