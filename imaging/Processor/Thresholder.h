#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <memory>

namespace ZRN {

// Turns content into the ICC-based grey space "DefaultGray": colours,
// shadings, functions, meshes and rasters. In mode 2 rasters go one step
// further and become black 1-bit image masks: pixels darker than middle grey
// are painted, the rest stays unpainted.
//
// Device grey (a device space of one component) is relabelled, never
// converted: its values already are grey.
class Thresholder : public BaseObjectsColorProcessor {
public:
    Thresholder(int mode, const std::shared_ptr<Design>& design, const std::shared_ptr<ColorManager>& colorManager);
    ~Thresholder() override;

    // "Can't find destination Gray" when the manager has no ICC-based
    // "DefaultGray".
    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    // A space-less shading is handed on untouched.
    std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading) override;
    ColorInstance processColor(const ColorInstance& color) override;
    std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster) override;
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

    // A grey raster as a 1-bit image mask painted in black where the grey is
    // below 128.
    std::shared_ptr<RasterImage> convertGrayRasterToBitmap(const std::shared_ptr<RasterImage>& raster);

private:
    int mode;
    std::shared_ptr<ColorSpace> targetColorSpace;
};

} // namespace ZRN
