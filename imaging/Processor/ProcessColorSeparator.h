#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ZRN {

class DeviceNColorSpace;

// Makes the process plate of a page copy: process colours (the Cyan,
// Magenta, Yellow and Black colorants of Separation and DeviceN spaces
// included) stay as they are, and a list of colorant names decides which
// spot colorants stay. With
// removeListed false the listed colorants are kept and every other one
// removed; with it true the listed ones are removed. A removed colour becomes
// paper white or no paint (whiteForRemoved); a DeviceN colour that loses only
// some colorants becomes a colour of a smaller DeviceN space over the kept
// ones, in their order.
//
// Names are compared without regard to case, folded in ASCII: the result
// never depends on the process locale.
class ProcessColorSeparator : public BaseObjectsColorProcessor {
public:
    ProcessColorSeparator(const std::vector<std::string>& colorantNames, bool removeListed, bool whiteForRemoved,
                          const std::shared_ptr<Design>& design, const std::shared_ptr<ColorManager>& colorManager);

    using BaseObjectsColorProcessor::Enter;
    using BaseObjectsColorProcessor::Process;

    // Fails with "Can't find DeviceGray" before the page's content changes.
    bool Enter(DesignPage& object) override;
    // An overprinting shading fill whose colorants are all removed is hidden.
    void Process(ShadingFill& object) override;

    // The manager's "DeviceGray" itself, not the default grey profile.
    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    // An overprinting fill or stroke whose colorants are all removed paints
    // nothing: the plates beneath it stay as they are.
    bool processPathStyle(PathStyle& style) override;
    std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading) override;
    ColorInstance processColor(const ColorInstance& color) override;
    // Only rasters with a removed colorant change; an overprinting one whose
    // colorants are all removed is hidden.
    std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster) override;
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

    // Whether the space holds a colorant that this separator removes.
    bool needToProcess(const ColorSpace* colorSpace) const;
    // Whether the colour loses every colorant that paints (a shading
    // pattern's colour: every colour of its shading).
    bool removesEveryColorant(const ColorInstance& color);
    // Whether every colour of the space loses every colorant that paints
    // (an Indexed space: every entry of its table).
    bool removesEveryColorantOf(const ColorSpace* colorSpace);

private:
    // Process colorants and None always stay; a spot colorant by the list.
    bool isKept(const std::string& name) const;
    // The kept colorants that paint (None never does), in order; `changed`
    // tells whether any colorant is removed.
    std::vector<size_t> paintingKept(const std::vector<std::string>& names, bool& changed) const;
    ColorInstance removalColor() const { return whiteForRemoved ? whiteColor : emptyColor; }
    // The DeviceN space over the kept colorants of the source, in their
    // order, made once per set of names (case folded).
    std::shared_ptr<ColorSpace> reducedSpace(DeviceNColorSpace& source, const std::vector<size_t>& kept);
    // Every pixel white in DeviceGray at the preset depth.
    bool whiteBlock(const ByteColorBlock& source, ByteColorBlock& target);
    bool processIndexedBlock(const ByteColorBlock& source, ByteColorBlock& target);
    bool processDeviceNBlock(const ByteColorBlock& source, ByteColorBlock& target);

    std::vector<std::string> colorantNames;
    // The listed names, case folded.
    std::unordered_set<std::string> m_listed;
    bool whiteForRemoved;
    bool removeListed;
    std::shared_ptr<ColorSpace> targetColorSpace;
    ColorInstance whiteColor;
    const ColorInstance emptyColor;
    std::unordered_map<std::string, std::shared_ptr<ColorSpace>> deviceNCache;
    std::unordered_map<std::string, std::shared_ptr<ColorSpace>> indexedCache;
};

} // namespace ZRN
