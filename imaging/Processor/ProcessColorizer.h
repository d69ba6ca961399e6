#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <memory>

namespace ZRN {

// Turns grey content (one ICC-based grey component, 0 black, 1 white) into
// shades of one process colour: a grey g becomes the colour with the tint
// (1 - g) applied, so black prints the colour as given and white none of it.
// Colours are taken by their first component whatever their space; rasters
// and shadings outside the grey space are refused with
// "Invalid color space to process colorize: %s". Raster, function and mesh
// samples are read through their decode values and converted one by one.
class ProcessColorizer : public BaseObjectsColorProcessor {
public:
    ProcessColorizer(const ColorInstance& color, const std::shared_ptr<Design>& design,
                     const std::shared_ptr<ColorManager>& colorManager);
    ~ProcessColorizer() override;

    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading) override;
    ColorInstance processColor(const ColorInstance& color) override;
    std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster) override;
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

private:
    ColorInstance targetColor;
    std::shared_ptr<ColorSpace> targetColorSpace;
};

} // namespace ZRN
