#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZRN {

// Turns a page copy into the grey plate of one spot colorant, or of several
// merged into one plate: DeviceGray with 1 as paper white and 0 as full ink.
// A colour in a selected colorant becomes 1 - tint; a colour without one
// becomes white, or no paint at all unless whiteForOthers (a white colour
// stays white either way). Colorant names are compared exactly, as import
// decodes them: an unknown or wrongly cased name selects nothing and leaves
// a blank plate. The colorant "All" (registration) is on every plate; the
// colorant "None" is on none and hides nothing beneath it. An overprinting
// fill or stroke without a selected colorant leaves the plate as it is
// beneath it.
class SpotColorSeparator : public BaseObjectsColorProcessor {
public:
    SpotColorSeparator(const std::string& colorantName, bool whiteForOthers, const std::shared_ptr<Design>& design,
                       const std::shared_ptr<ColorManager>& colorManager);
    SpotColorSeparator(const std::vector<std::string>& colorantNames, bool whiteForOthers,
                       const std::shared_ptr<Design>& design, const std::shared_ptr<ColorManager>& colorManager);

    using BaseObjectsColorProcessor::Enter;
    using BaseObjectsColorProcessor::Process;

    // Fails with "Can't find DeviceGray" before the page's content changes.
    bool Enter(DesignPage& object) override;
    // An overprinting shading fill without a selected colorant is hidden.
    void Process(ShadingFill& object) override;

    // The manager's "DeviceGray" itself, not the default grey profile.
    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    bool processPathStyle(PathStyle& style) override;
    std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading) override;
    ColorInstance processColor(const ColorInstance& color) override;
    // Rasters without the colorant are hidden rather than whitened unless
    // whiteForOthers.
    std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster) override;
    std::shared_ptr<Shading> processMesh(const std::shared_ptr<MeshShading>& mesh) override;
    std::shared_ptr<Function> processSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                     const std::shared_ptr<ColorSpace>& colorSpace) override;
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

    // A Separation of a selected colorant, or a named colour standing for one.
    bool isTargetColorSpace(const ColorSpace* colorSpace) const;
    // A space with at least one selected colorant somewhere in it.
    bool isTargetCompatibleColorSpace(const ColorSpace* colorSpace) const;

private:
    bool isSelected(const std::string& name) const { return name == "All" || m_selected.count(name) != 0; }
    // A Separation "None", a DeviceN of "None" alone, or a named colour
    // standing for one: it never marks any plate.
    static bool paintsNothing(const ColorSpace* colorSpace);
    // Whether painting the colour with overprint on leaves this plate
    // untouched: it has none of the selected colorants (a shading pattern by
    // its shading's space; tiling patterns are left to their content).
    bool overprintsPlate(const ColorInstance& color) const;
    // White, or no paint, for a colour without a selected colorant.
    ColorInstance otherColor(const ColorInstance& color) const;
    ColorInstance greyOf(float value);
    // 2^b - 1 - v of the selected colorant with the most ink, per pixel.
    void convertDeviceNBlock(const ByteColorBlock& source, ByteColorBlock& target) const;
    // Each index through its table colour.
    void convertIndexedBlock(const ByteColorBlock& source, ByteColorBlock& target);

    std::vector<std::string> colorantNames;
    std::unordered_set<std::string> m_selected;
    // Indexed spaces of the run (the colour manager keeps them alive).
    mutable std::unordered_map<const ColorSpace*, bool> m_indexedCompatible;
    std::shared_ptr<ColorSpace> targetColorSpace;
    ColorInstance whiteColor;
    ColorInstance greyColor;
    const ColorInstance emptyColor;
    bool whiteForOthers;
};

} // namespace ZRN
