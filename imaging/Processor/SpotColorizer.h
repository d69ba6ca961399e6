#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <memory>

namespace ZRN {

// Turns grey content (one ICC-based grey component, 0 black, 1 white) into
// tints of one spot colour: a grey g becomes the colour's own tint times
// (1 - g), so black prints the colour as given and white prints no ink.
// Colours are taken by their first component whatever their space; rasters
// and shadings outside the grey space are refused with
// "Invalid color space to spot colorize: %s".
//
// A one-component colour relabels rasters, meshes and sampled functions and
// maps their grey decode pairs (d0, d1) to ((1 - d0) f, (1 - d1) f), f its
// tint; the samples stay as they are. A colour of several components (a
// DeviceN colour) scales each of them and converts samples one by one.
class SpotColorizer : public BaseObjectsColorProcessor {
public:
    SpotColorizer(const ColorInstance& color, const std::shared_ptr<Design>& design,
                  const std::shared_ptr<ColorManager>& colorManager);
    ~SpotColorizer() override;

    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading) override;
    ColorInstance processColor(const ColorInstance& color) override;
    std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster) override;
    std::shared_ptr<Shading> processMesh(const std::shared_ptr<MeshShading>& mesh) override;
    std::shared_ptr<Function> processSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                     const std::shared_ptr<ColorSpace>& colorSpace) override;
    // Only for targets of several components.
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

private:
    bool isSingleComponent() const;
    // The first pair of the grey decode values ([0 1] when there are none),
    // mapped onto tints of the colour.
    std::vector<float> tintDecode(const std::vector<float>& grayDecode) const;

    ColorInstance targetColor;
    float tintFactor;
    std::shared_ptr<ColorSpace> targetColorSpace;
};

} // namespace ZRN
