#pragma once

#include "imaging/ColorManagement/ColorMode.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

class ColorInstance;
class PathStyle;

// Reports which colours a page, or any part of a design, uses: one colour
// mode for all of it, the family names of the colour spaces met and the
// names of the spot colorants met (both in byte order). It changes nothing,
// and a second walk adds to the first.
//
// Colours of fills, strokes, image masks, rasters, shadings (their functions
// or mesh data) and patterns count; a tiling pattern's content is walked
// once however often it is used. Colorant names are kept exactly; "All",
// "upath" and ".currentglobal" are never spots.
class ColorsAnalizer : public BaseObjectsProcessor {
public:
    ColorsAnalizer();
    ~ColorsAnalizer() override;

    using BaseObjectsProcessor::Process;

    void Process(DesignGroup& object) override;
    void Process(TextRange& object) override;
    void Process(ShadingFill& object) override;
    void Process(TextSpan& object) override;
    void Process(RasterImage& object) override;
    void Process(Path& object) override;

    ColorMode GetColorMode() const { return colorMode; }
    const std::set<std::string>& GetColorSpaceNames() const { return colorSpaceNames; }
    const std::set<std::string>& GetSpotColorNames() const { return spotColorNames; }

    // Samples in rows of width x components values at `bits` each, every
    // row starting on a byte boundary, read through the decode values (the
    // space's default when empty); a shorter buffer gives fewer rows.
    void analyzeRasterData(const std::vector<uint8_t>& samples, const std::shared_ptr<ColorSpace>& space,
                           const std::vector<float>& decode, int bits, int64_t width, int64_t height);

private:
    // What a raster adds: whether its space counts, and the modes of its
    // chunks in order (modes combine in order, not freely).
    struct RasterModes {
        bool spaceCounts = false;
        std::vector<ColorMode> modes;
    };
    static RasterModes rasterModes(const std::vector<uint8_t>& samples, const std::shared_ptr<ColorSpace>& space,
                                   const std::vector<float>& decode, int bits, int64_t width, int64_t height);
    void addRasterModes(const RasterModes& result, const ColorSpace& space);
    struct RasterKey;
    static std::deque<std::pair<RasterKey, RasterModes>>& keptRasters();
    static const RasterModes* findRasterModes(const RasterKey& key);
    static void keepRasterModes(RasterKey key, RasterModes result);

    void analyzeColor(const ColorInstance& color);
    void analyzeColorSpace(const ColorSpace& space);
    void analyzeFunction(const std::shared_ptr<Function>& function, const std::shared_ptr<ColorSpace>& space);
    // The outputs of functions resampled on their grid as colours of the
    // space: one function of all components, or one function per component.
    void analyzeFunctionOutputs(const std::vector<std::shared_ptr<Function>>& functions,
                                const std::shared_ptr<ColorSpace>& space);
    void analyzeMeshShading(const MeshShading& shading);
    void analyzePathStyle(const PathStyle& style);
    void analyzePattern(const std::shared_ptr<Pattern>& pattern);
    void analyzeShading(const std::shared_ptr<Shading>& shading);
    void combine(ColorMode mode);

    ColorMode colorMode = ColorMode::NoInk;
    std::set<std::string> colorSpaceNames;
    std::set<std::string> spotColorNames;
    std::set<std::string> ignoredColorantNames;
    // Patterns already followed, by resource identifier.
    std::set<std::string> visitedPatterns;
};

} // namespace ZRN
