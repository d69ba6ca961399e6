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

// Whether some pixel is ink in both maps (inkOnly) or marked in both. Maps
// hold 0, 1 (ink) or 2 (near ink), so eight pixels are compared at a time:
// bit 0 of a byte is ink, and a byte's two low bits folded into bit 0 say
// whether it is marked at all.
bool meet(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, bool inkOnly) {
    const size_t size = std::min(a.size(), b.size());
    const std::uint8_t* pa = a.data();
    const std::uint8_t* pb = b.data();
    auto marks = [inkOnly](std::uint64_t word) { return inkOnly ? word & kLowBits : (word | word >> 1) & kLowBits; };
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        if (marks(word(pa + i)) & marks(word(pb + i)))
            return true;
    }
    for (; i < size; ++i)
        if (marks(pa[i]) & marks(pb[i]))
            return true;
    return false;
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
            LOG_TRACE("plate size=%i", plateWidth * plateHeight);
        }
        LOG_TRACE("raster size = %i", static_cast<int>(std::min<size_t>(size, INT32_MAX)));

        std::vector<std::uint8_t>& map = plates[name];
        map.assign(static_cast<size_t>(plateWidth) * plateHeight, 0);
        // Only what both this plate and the map hold is read. A pixel is
        // ink when each of its three bytes is at most 31, that is when
        // their bitwise or is.
        const int readRows = std::min(rows, plateHeight);
        const int columns = std::min(width, plateWidth);
        for (int y = 0; y < readRows; ++y) {
            const std::uint8_t* pixel = samples + rowSize * static_cast<size_t>(y);
            std::uint8_t* out = map.data() + static_cast<size_t>(plateWidth) * static_cast<size_t>(y);
            for (int x = 0; x < columns; ++x, pixel += 3)
                out[x] = std::uint8_t((pixel[0] | pixel[1] | pixel[2]) <= kInk);
        }
    }
    VYT_CATCH
}

void UsedColorsCollector::grow(std::vector<std::uint8_t>& map, const std::vector<Span>& neighbourhood) const {
    const int w = plateWidth;
    const int h = plateHeight;
    auto at = [&](int x, int y) { return map[static_cast<size_t>(y) * w + x]; };
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* row = map.data() + static_cast<size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            // Eight pixels without ink at a time (ink is bit 0).
            while (x + 8 <= w && (word(row + x) & kLowBits) == 0)
                x += 8;
            if (x >= w)
                break;
            if (row[x] != 1)
                continue;
            // A pixel whose eight neighbours are all ink reaches nothing that
            // a neighbour does not: every point of its neighbourhood is also
            // in the neighbourhood of the neighbour one step towards it.
            if (x > 0 && y > 0 && x + 1 < w && y + 1 < h && at(x - 1, y - 1) == 1 && at(x, y - 1) == 1 &&
                at(x + 1, y - 1) == 1 && at(x - 1, y) == 1 && at(x + 1, y) == 1 && at(x - 1, y + 1) == 1 &&
                at(x, y + 1) == 1 && at(x + 1, y + 1) == 1)
                continue;
            for (const Span& span : neighbourhood) {
                const int ny = y + span.dy;
                if (ny < 0 || ny >= h)
                    continue;
                const int from = std::max(x - span.halfWidth, 0);
                const int to = std::min(x + span.halfWidth, w - 1);
                std::uint8_t* value = map.data() + static_cast<size_t>(ny) * w;
                // Ink stays 1, the rest becomes 2.
                for (int nx = from; nx <= to; ++nx)
                    value[nx] = std::uint8_t(2 - (value[nx] == 1));
            }
        }
    }
}

void UsedColorsCollector::checkRegistraion() {
    VYT_TRY {
        std::vector<const std::pair<const std::string, std::vector<std::uint8_t>>*> entries;
        for (const auto& entry : plates)
            entries.push_back(&entry);

        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b)
                if (meet(entries[a]->second, entries[b]->second, true)) {
                    const Pair pair(entries[a]->first, entries[b]->first);
                    overprintPairs.push_back(pair);
                    trappingPairs.push_back(pair);
                    registrationPairs.push_back(pair);
                }

        const std::vector<Span> neighbours = {{-1, 1}, {0, 1}, {1, 1}};
        for (auto& entry : plates)
            grow(entry.second, neighbours);
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b) {
                const std::string& first = entries[a]->first;
                const std::string& second = entries[b]->first;
                if (!containsPair(overprintPairs, first, second) &&
                    meet(entries[a]->second, entries[b]->second, false)) {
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
        for (auto& entry : plates)
            grow(entry.second, disc);
        for (size_t a = 0; a < entries.size(); ++a)
            for (size_t b = a + 1; b < entries.size(); ++b) {
                const std::string& first = entries[a]->first;
                const std::string& second = entries[b]->first;
                if (!containsPair(trappingPairs, first, second) && meet(entries[a]->second, entries[b]->second, false))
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
