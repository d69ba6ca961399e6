#pragma once

#include "imaging/Processor/BaseObjectsColorProcessor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ZRN {

class SeparationColorSpace;

// Moves spot colours of a page copy from one colour space to another with
// the same tints: mostly one Separation onto another (a new name, or the
// same space after its colour changed). Named colours are mapped by
// identity. A Separation is mapped by identity, or else by its colorant
// name: a file may define one ink in several Separation objects (pages
// from different producers, another alternate), and every one of them is
// that ink, so none is left behind under the old name.
//
// No mapped ink is left in the copy. A DeviceN space naming a mapped
// colorant is rebuilt once, over the target's name, with CMYK colorant
// colours; when the target's name was there already the two join as the
// larger tint, in colours and in samples. An Indexed space over a mapped
// space is rebuilt over the result, its entries mapped and its indices kept.
class SpotColorsMapper : public BaseObjectsColorProcessor {
public:
    // Source to target, both owned by the colour manager; keyed by identity.
    using Mapping = std::map<std::shared_ptr<ColorSpace>, std::shared_ptr<ColorSpace>>;

    SpotColorsMapper(const Mapping& mapping, const std::shared_ptr<Design>& design,
                     const std::shared_ptr<ColorManager>& colorManager);
    ~SpotColorsMapper() override;

    // The manager's "DeviceCMYK" with device names mapped (the default CMYK
    // profile when one is loaded); empty before the table is built.
    const std::shared_ptr<ColorSpace>& getTargetColorSpace() override;
    std::shared_ptr<Shading> processShading(const std::shared_ptr<Shading>& shading) override;
    ColorInstance processColor(const ColorInstance& color) override;
    std::shared_ptr<RasterImage> processRaster(const std::shared_ptr<RasterImage>& raster) override;
    // Samples of a DeviceN whose colorants joined.
    bool processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) override;

    // True for a space with a mapped colorant name in it, an Indexed space
    // over one included.
    bool needToProcess(const ColorSpace* colorSpace);
    std::shared_ptr<ColorSpace> processColorSpace(const std::shared_ptr<ColorSpace>& colorSpace);

private:
    struct Target {
        std::string name;
        ColorInstance cmyk;
    };
    // A rebuilt DeviceN: each source component's index in the result.
    struct RebuiltDeviceN {
        std::shared_ptr<ColorSpace> space;
        std::vector<size_t> componentOf;
        bool joined = false;
    };

    void createColorTable();
    ColorInstance createCmykSample(const SeparationColorSpace& separation);
    // The CMYK colour, and the name, that a source or target space stands for.
    Target targetOf(const ColorSpace& space);
    std::shared_ptr<ColorSpace> processSeparation(const std::shared_ptr<ColorSpace>& colorSpace);
    const RebuiltDeviceN& processDeviceN(const std::shared_ptr<ColorSpace>& colorSpace);
    std::shared_ptr<ColorSpace> processIndexed(const std::shared_ptr<ColorSpace>& colorSpace);
    // The CMYK colour of a DeviceN colorant that no mapping names.
    ColorInstance unmappedColorant(const std::shared_ptr<ColorSpace>& deviceN, size_t index);

    std::shared_ptr<ColorSpace> targetColorSpace;
    // Source colorant name (bytes) to the target's name and CMYK colour.
    std::map<std::string, Target> cmykTable;
    Mapping spaceMapping;
    // The target of each Separation source, by its colorant name.
    std::map<std::string, std::shared_ptr<ColorSpace>> separationTargets;
    std::map<std::shared_ptr<ColorSpace>, RebuiltDeviceN> rebuiltDeviceN;
    std::map<std::shared_ptr<ColorSpace>, std::shared_ptr<ColorSpace>> rebuiltIndexed;
};

} // namespace ZRN
