#include "imaging/Processor/UsedColorsCollector.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Design/PageLayouts/DefaultDesignPageLayout.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/ColorsAnalizer.h"
#include "imaging/Processor/PageRasterizer.h"
#include "imaging/Processor/ProcessColorSeparator.h"
#include "imaging/Processor/SpotColorSeparator.h"
#include "pdf/BaseTypes/DataSource.h"

#include <algorithm>
#include <cstring>

namespace ZRN {

namespace {

// A sample byte below this is ink on the plate.
constexpr std::uint8_t kPaper = 240;
// A pixel whose three bytes are all at most this is solid ink.
constexpr std::uint8_t kInk = 31;
// Radius in pixels of the registration neighbourhood.
constexpr int kRegistrationRadius = 7;

std::shared_ptr<Design> designOf(const DesignPage& page) {
    Design* design = page.GetDesign();
    std::shared_ptr<BaseObject> owner = design ? design->weak_from_this().lock() : nullptr;
    if (!owner || !design->GetColorManager())
        VYT_THROW("Null design");
    return std::static_pointer_cast<Design>(owner);
}

DefaultDesignPageLayout& defaultLayoutOf(DesignPage& page) {
    auto* layout = dynamic_cast<DefaultDesignPageLayout*>(page.GetLayout().get());
    if (!layout)
        VYT_THROW("Page layout not a DefaultDesignPageLayout");
    return *layout;
}

constexpr std::uint64_t kLowBits = 0x0101010101010101ull;

// Eight bytes from anywhere.
std::uint64_t word(const std::uint8_t* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    return value;
}

// Whether some pixel is set in both maps.
bool meet(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
    const size_t size = std::min(a.size(), b.size());
    for (size_t i = 0; i < size; ++i)
        if (a[i] & b[i])
            return true;
    return false;
}

// Whether some byte of the eight has none of the three high bits set, that
// is whether some of them is at most 31.
bool anyDark(std::uint64_t bytes) {
    const std::uint64_t high = bytes & 0xE0E0E0E0E0E0E0E0ull;
    // A byte of `high` is zero exactly when it was dark.
    return ((high - kLowBits) & ~high & 0x8080808080808080ull) != 0;
}

// The row `words` words long, every bit moved `k` pixels (1 to 63) towards
// the row's end or, with `up` false, its start, OR-ed into `out`; bits
// leaving the row are dropped.
void orShifted(const std::uint64_t* row, size_t words, int k, bool up, std::uint64_t* out) {
    if (up) {
        for (size_t i = words; i-- > 0;)
            out[i] |= row[i] << k | (i > 0 ? row[i - 1] >> (64 - k) : 0);
    } else {
        for (size_t i = 0; i < words; ++i)
            out[i] |= row[i] >> k | (i + 1 < words ? row[i + 1] << (64 - k) : 0);
    }
}

// Whether some byte of the rows is below paper: `width` bytes of each of
// `height` rows `rowSize` apart. Eight bytes at a time: a byte is paper (240
// or more) exactly when its high four bits are all set.
bool anyInk(const std::uint8_t* samples, size_t width, size_t height, size_t rowSize) {
    constexpr std::uint64_t kHighNibbles = 0xF0F0F0F0F0F0F0F0ull;
    for (size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = samples + rowSize * y;
        size_t x = 0;
        for (; x + 8 <= width; x += 8)
            if ((word(row + x) & kHighNibbles) != kHighNibbles)
                return true;
        for (; x < width; ++x)
            if (row[x] < kPaper)
                return true;
    }
    return false;
}

} // namespace

void UsedColorsCollector::process(DesignPage& page, const Rect& area) {
    VYT_TRY {
        ColorsAnalizer analyser;
        page.Apply(analyser);
        colorMode = pageColorMode = static_cast<int>(analyser.GetColorMode());
        spotNames.assign(analyser.GetSpotColorNames().begin(), analyser.GetSpotColorNames().end());
        if (spotNames.empty())
            return;

        // One rasterizer for every plate: poppler draws each into the same
        // bitmap, and the plate is read where poppler drew it. Only one
        // plate raster is alive at a time.
        PageRasterizer rasterizer(designOf(page)->GetColorManager().get());
        setUpPlateRasterizer(rasterizer);
        for (const std::string& name : spotNames) {
            // "None" is a colorant that never marks.
            if (name == "None")
                continue;
            LOG_TRACE("Color '%s'", name.c_str());
            const SeparatedCopy copy = separatedCopy(page, name, false, area);
            if (!copy.page)
                continue;
            const PageRasterizer::Rendering plate = rasterizer.Render(*copy.design, *copy.page, false);
            if (isEmpty(plate))
                continue;
            usedSpotNames.push_back(name);
            addInkMap(name, plate);
        }

        if (colorMode >= 1 && colorMode <= 3) {
            const SeparatedCopy copy = separatedCopy(page, "process", true, area);
            if (!copy.page || isEmpty(rasterizer.Render(*copy.design, *copy.page, false)))
                pageColorMode = 4;
        }

        if (plates.size() > 1)
            checkRegistraion();
    }
    VYT_CATCH
}

UsedColorsCollector::SeparatedCopy UsedColorsCollector::separatedCopy(DesignPage& page, const std::string& name,
                                                                     bool processPlate, const Rect& area) {
    VYT_TRY {
        SeparatedCopy result;
        const std::shared_ptr<Design> design = designOf(page);
        const std::shared_ptr<ColorManager>& manager = design->GetColorManager();
        std::shared_ptr<DesignPage> copy = page.Clone(design.get(), false);
        if (!copy)
            VYT_THROW("Null page");
        // Checked before separating: a page of another kind cannot be clipped.
        DefaultDesignPageLayout& layout = defaultLayoutOf(*copy);
        if (processPlate) {
            ProcessColorSeparator separator(spotNames, true, true, design, manager);
            copy->Apply(separator);
        } else {
            SpotColorSeparator separator(name, true, design, manager);
            copy->Apply(separator);
        }

        const Rect media = layout.GetMediaBox();
        Rect clip = media;
        if (!area.IsEmpty()) {
            clip = area;
            clip.Offset(media.x0, media.y0);
            clip.Intersect(media);
        }
        if (clip.IsEmpty()) {
            LOG_TRACE("Crop rect is empty.");
            return result;
        }
        result.savedCrop = layout.GetCropBox();
        layout.SetCropBox(clip);
        result.design = design;
        result.page = copy;
        return result;
    }
    VYT_CATCH
}

void UsedColorsCollector::setUpPlateRasterizer(PageRasterizer& rasterizer) {
    rasterizer.SetTransparent(false);
    rasterizer.SetGenerateRGB(true);
    rasterizer.antialias = false;
    rasterizer.outputType = 4;
    rasterizer.dpi = 300.0f;
}

std::shared_ptr<RasterImage> UsedColorsCollector::createSeparationRaster(DesignPage& page, const std::string& name,
                                                                         bool processPlate, const Rect& area) {
    VYT_TRY {
        const SeparatedCopy copy = separatedCopy(page, name, processPlate, area);
        if (!copy.page)
            return nullptr;
        try {
            PageRasterizer rasterizer(copy.design->GetColorManager().get());
            setUpPlateRasterizer(rasterizer);
            return rasterizer.Rasterize(*copy.design, *copy.page, false);
        } catch (...) {
            static_cast<DefaultDesignPageLayout&>(*copy.page->GetLayout()).SetCropBox(copy.savedCrop);
            throw;
        }
    }
    VYT_CATCH
}

bool UsedColorsCollector::isPageEmpty(const RasterImage* raster) {
    VYT_TRY {
        if (!raster || !raster->GetData())
            return true;
        std::vector<std::uint8_t> scratch;
        const std::vector<std::uint8_t>& samples = raster->GetData()->ReadBytes(scratch);
        return !anyInk(samples.data(), samples.size(), 1, samples.size());
    }
    VYT_CATCH
}

bool UsedColorsCollector::isEmpty(const PageRasterizer::Rendering& plate) {
    if (!plate.samples || plate.width <= 0 || plate.height <= 0)
        return true;
    return !anyInk(plate.samples, static_cast<size_t>(plate.width) * plate.components, static_cast<size_t>(plate.height),
                   plate.rowSize);
}

void UsedColorsCollector::createRegistrationPlate(const RasterImage& raster, const std::string& name) {
    VYT_TRY {
        const int64_t width = raster.GetDescriptor().width;
        const int64_t height = raster.GetDescriptor().height;
        if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX)
            VYT_THROW("Invalid raster data");
        if (!raster.GetData())
            VYT_THROW("Null image data");
        std::vector<std::uint8_t> scratch;
        const std::vector<std::uint8_t>& samples = raster.GetData()->ReadBytes(scratch);
        // Only whole rows of three bytes per pixel are read.
        const size_t row = static_cast<size_t>(width) * 3;
        const int64_t rows = std::min<int64_t>(height, static_cast<int64_t>(samples.size() / row));
        addInkMap(name, static_cast<int>(width), static_cast<int>(height), static_cast<int>(rows), row,
                  samples.data(), samples.size());
    }
    VYT_CATCH
}

void UsedColorsCollector::addInkMap(const std::string& name, const PageRasterizer::Rendering& plate) {
    VYT_TRY {
        if (plate.components != 3)
            VYT_THROW("Invalid raster data");
        const size_t size = plate.rowSize * static_cast<size_t>(std::max(plate.height, 0));
        addInkMap(name, plate.width, plate.height, plate.height, plate.rowSize, plate.samples, size);
    }
    VYT_CATCH
}

void UsedColorsCollector::addInkMap(const std::string& name, int width, int height, int rows, size_t rowSize,
                                    const std::uint8_t* samples, size_t size) {
    VYT_TRY {
        if (width <= 0 || height <= 0)
            VYT_THROW("Invalid raster data");
        if (plates.empty()) {
            plateWidth = width;
            plateHeight = height;
            rowWords = (static_cast<size_t>(plateWidth) + 63) / 64;
            LOG_TRACE("plate size=%i", plateWidth * plateHeight);
        }
        LOG_TRACE("raster size = %i", static_cast<int>(std::min<size_t>(size, INT32_MAX)));

        std::vector<std::uint64_t>& map = plates[name];
        map.assign(rowWords * static_cast<size_t>(plateHeight), 0);
        // Only what both this plate and the map hold is read. A pixel is
        // ink when each of its three bytes is at most 31, that is when
        // their bitwise or is; eight pixels whose 24 bytes are all lighter
        // than that are passed over at once.
        const int readRows = std::min(rows, plateHeight);
        const int columns = std::min(width, plateWidth);
        for (int y = 0; y < readRows; ++y) {
            const std::uint8_t* pixel = samples + rowSize * static_cast<size_t>(y);
            std::uint64_t* out = map.data() + rowWords * static_cast<size_t>(y);
            int x = 0;
            for (; x + 8 <= columns; x += 8, pixel += 24) {
                if (!anyDark(word(pixel)) && !anyDark(word(pixel + 8)) && !anyDark(word(pixel + 16)))
                    continue;
                for (int i = 0; i < 8; ++i)
                    if ((pixel[3 * i] | pixel[3 * i + 1] | pixel[3 * i + 2]) <= kInk)
                        out[(x + i) / 64] |= std::uint64_t(1) << ((x + i) % 64);
            }
            for (; x < columns; ++x, pixel += 3)
                if ((pixel[0] | pixel[1] | pixel[2]) <= kInk)
                    out[x / 64] |= std::uint64_t(1) << (x % 64);
        }
    }
    VYT_CATCH
}

void UsedColorsCollector::grow(const std::vector<std::uint64_t>& ink, const std::vector<Span>& neighbourhood,
                               std::vector<std::uint64_t>& marked) const {
    const size_t words = rowWords;
    marked.assign(ink.size(), 0);
    int widest = 0;
    for (const Span& span : neighbourhood)
        widest = std::max(widest, span.halfWidth);
    // spread[h]: the ink row with each pixel widened by h on both sides.
    std::vector<std::vector<std::uint64_t>> spread(static_cast<size_t>(widest) + 1,
                                                   std::vector<std::uint64_t>(words));
    const std::uint64_t lastWordMask =
        plateWidth % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (plateWidth % 64)) - 1;
    for (int y = 0; y < plateHeight; ++y) {
        const std::uint64_t* row = ink.data() + words * static_cast<size_t>(y);
        if (std::all_of(row, row + words, [](std::uint64_t w) { return w == 0; }))
            continue;
        std::copy(row, row + words, spread[0].begin());
        for (int h = 1; h <= widest; ++h) {
            std::vector<std::uint64_t>& wider = spread[static_cast<size_t>(h)];
            std::copy(spread[static_cast<size_t>(h) - 1].begin(), spread[static_cast<size_t>(h) - 1].end(),
                      wider.begin());
            orShifted(row, words, h, true, wider.data());
            orShifted(row, words, h, false, wider.data());
            // Pixels pushed past the right edge are not on the plate.
            wider[words - 1] &= lastWordMask;
        }
        // Every row the neighbourhood reaches from this one.
        for (const Span& span : neighbourhood) {
            const int target = y + span.dy;
            if (target < 0 || target >= plateHeight)
                continue;
            const std::vector<std::uint64_t>& source = spread[static_cast<size_t>(span.halfWidth)];
            std::uint64_t* out = marked.data() + words * static_cast<size_t>(target);
            for (size_t i = 0; i < words; ++i)
                out[i] |= source[i];
        }
    }
}

void UsedColorsCollector::checkRegistraion() {
    VYT_TRY {
        std::vector<const std::pair<const std::string, std::vector<std::uint64_t>>*> entries;
        for (const auto& entry : plates)
            entries.push_back(&entry);

        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b)
                if (meet(entries[a]->second, entries[b]->second)) {
                    const Pair pair(entries[a]->first, entries[b]->first);
                    overprintPairs.push_back(pair);
                    trappingPairs.push_back(pair);
                    registrationPairs.push_back(pair);
                }

        // The pixels each ink reaches, for one neighbourhood at a time.
        std::vector<std::vector<std::uint64_t>> marked(entries.size());
        const std::vector<Span> neighbours = {{-1, 1}, {0, 1}, {1, 1}};
        for (size_t a = 0; a < entries.size(); ++a)
            grow(entries[a]->second, neighbours, marked[a]);
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b) {
                const std::string& first = entries[a]->first;
                const std::string& second = entries[b]->first;
                if (!containsPair(overprintPairs, first, second) && meet(marked[a], marked[b])) {
                    trappingPairs.emplace_back(first, second);
                    registrationPairs.emplace_back(first, second);
                }
            }

        // Every pixel within the radius, row by row.
        std::vector<Span> disc;
        const int r = kRegistrationRadius;
        for (int dy = -r; dy <= r; ++dy) {
            int halfWidth = 0;
            while ((halfWidth + 1) * (halfWidth + 1) + dy * dy <= r * r)
                ++halfWidth;
            disc.push_back({dy, halfWidth});
        }
        for (size_t a = 0; a < entries.size(); ++a)
            grow(entries[a]->second, disc, marked[a]);
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b) {
                const std::string& first = entries[a]->first;
                const std::string& second = entries[b]->first;
                if (!containsPair(trappingPairs, first, second) && meet(marked[a], marked[b]))
                    registrationPairs.emplace_back(first, second);
            }
    }
    VYT_CATCH
}

bool UsedColorsCollector::containsPair(const Pairs& list, const std::string& first, const std::string& second) {
    return std::any_of(list.begin(), list.end(), [&](const Pair& pair) {
        return (pair.first == first && pair.second == second) || (pair.first == second && pair.second == first);
    });
}

} // namespace ZRN
