/*
 * Replaces spot colorants by others, following a mapping from colour space to colour space, and
 * rebuilds the DeviceN and Indexed spaces that contain them. needToProcess guards the entry points
 * and builds the lookup tables on first use; processColorSpace then picks the replacement by type.
 * Where the component count stays the same, rasters and shadings are only relabelled. Where two
 * DeviceN colorants end up with one name, the space loses a component, so samples must be
 * rewritten, and processColorBlock merges them by the larger tint. Rebuilt spaces are cached by
 * source space, so colours and images sharing a space also share its replacement.
 */
#include "imaging/Processor/SpotColorsMapper.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/PackedSamples.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/RasterImage/RasterImage.h"

#include <algorithm>
#include <cmath>

namespace ZRN {

namespace {

// The pointer refers to a string owned by the space, so it must not outlive it. Callers that have
// already narrowed the type to Separation or DesignNamed may dereference it unchecked.
const std::string* nameOf(const ColorSpace& space) {
    switch (space.GetType()) {
    case ColorSpace::Type::Separation:
        return &static_cast<const SeparationColorSpace&>(space).GetColorantName();
    case ColorSpace::Type::DesignNamed:
        return &static_cast<const DesignNamedColorSpace&>(space).GetName();
    default:
        return nullptr;
    }
}

} // namespace

SpotColorsMapper::SpotColorsMapper(const Mapping& mapping, const std::shared_ptr<Design>& design,
                                   const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager), spaceMapping(mapping) {}

SpotColorsMapper::~SpotColorsMapper() = default;

// Null until createColorTable has run; needToProcess and processDeviceN use that as the sign that
// the tables are still to be built.
const std::shared_ptr<ColorSpace>& SpotColorsMapper::getTargetColorSpace() {
    return targetColorSpace;
}

// The CMYK space has to be set before the loop, since targetOf converts each target's colour into
// it. Entries are keyed by colorant name, so a different space object with the same name, or a
// DeviceN colorant, is matched too.
void SpotColorsMapper::createColorTable() {
    VYT_TRY {
        targetColorSpace = colorManager().GetColorSpace("DeviceCMYK", true);
        if (!targetColorSpace)
            VYT_THROW("Null alternate color space");
        for (const auto& pair : spaceMapping) {
            // A pair without a target adds no name, so DeviceN colorants of that name are not
            // replaced on its account.
            if (!pair.first || !pair.second)
                continue;
            if (const std::string* name = nameOf(*pair.first)) {
                cmykTable[*name] = targetOf(*pair.second);
                // Kept apart from cmykTable because processSeparation may replace a Separation by
                // name only when the mapping's source was a Separation as well.
                if (pair.first->GetType() == ColorSpace::Type::Separation)
                    separationTargets[*name] = pair.second;
            }
        }
    }
    VYT_CATCH
}

// Gives the CMYK look of the colorant at full tint: the tint transform runs once with input 1 and
// fills one value per alternate component, which is then converted. Needs targetColorSpace to be
// set. Without an alternate space the result is an empty colour.
ColorInstance SpotColorsMapper::createCmykSample(const SeparationColorSpace& separation) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& alternate = separation.GetAlternateColorSpace();
        if (!alternate)
            return ColorInstance();
        std::vector<float> values(size_t(alternate->GetComponentsNumber()), 0.0f);
        const float full = 1.0f;
        separation.ExecTintTransform(&full, values.data(), 1);
        return colorManager().SimplifyColor(ColorInstance(alternate, values.data()), targetColorSpace);
    }
    VYT_CATCH
}

// Collects what a rebuilt DeviceN needs for a replacement colorant: its name and its full-strength
// CMYK colour. A named colour supplies its own colour, while a Separation has to be sampled.
SpotColorsMapper::Target SpotColorsMapper::targetOf(const ColorSpace& space) {
    VYT_TRY {
        Target target;
        if (const std::string* name = nameOf(space))
            target.name = *name;
        if (space.GetType() == ColorSpace::Type::Separation)
            target.cmyk = createCmykSample(static_cast<const SeparationColorSpace&>(space));
        else if (space.GetType() == ColorSpace::Type::DesignNamed)
            target.cmyk = colorManager().SimplifyColor(static_cast<const DesignNamedColorSpace&>(space).GetColor(),
                                                       targetColorSpace);
        return target;
    }
    VYT_CATCH
}

// True means that a colorant name is in the table, not that the space will change:
// processSeparation can still return a named colour as it was. Callers therefore compare the
// mapped space with the source.
bool SpotColorsMapper::needToProcess(const ColorSpace* colorSpace) {
    VYT_TRY {
        if (!targetColorSpace)
            createColorTable();
        if (!colorSpace)
            return false;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
        case ColorSpace::Type::DesignNamed:
            return cmykTable.count(*nameOf(*colorSpace)) != 0;
        // One mapped colorant is enough, as the whole space has to be rebuilt to rename it.
        case ColorSpace::Type::DeviceN: {
            const auto& names = static_cast<const DeviceNColorSpace&>(*colorSpace).GetColorantNames();
            return std::any_of(names.begin(), names.end(),
                               [this](const std::string& name) { return cmykTable.count(name) != 0; });
        }
        // An Indexed space depends on its base alone, and a null base yields false through the
        // check above.
        case ColorSpace::Type::Indexed:
            return needToProcess(static_cast<const IndexedColorSpace&>(*colorSpace).GetBaseColorSpace().get());
        default:
            return false;
        }
    }
    VYT_CATCH
}

// Returns the very same pointer when nothing is replaced, which callers rely on to skip cloning.
std::shared_ptr<ColorSpace> SpotColorsMapper::processColorSpace(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!needToProcess(colorSpace.get()))
            return colorSpace;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
        case ColorSpace::Type::DesignNamed:
            return processSeparation(colorSpace);
        case ColorSpace::Type::DeviceN:
            return processDeviceN(colorSpace).space;
        case ColorSpace::Type::Indexed:
            return processIndexed(colorSpace);
        default:
            return colorSpace;
        }
    }
    VYT_CATCH
}

// An entry for the space itself wins over a match by name. The replacement is not looked up again,
// so with A to B and B to C mapped, A becomes B and stays B.
std::shared_ptr<ColorSpace> SpotColorsMapper::processSeparation(const std::shared_ptr<ColorSpace>& colorSpace) {
    auto found = spaceMapping.find(colorSpace);
    if (found != spaceMapping.end())
        return found->second ? found->second : colorSpace;
    // A named colour is replaced only through its own entry, never by a shared name.
    if (colorSpace->GetType() != ColorSpace::Type::Separation)
        return colorSpace;
    auto named = separationTargets.find(static_cast<const SeparationColorSpace&>(*colorSpace).GetColorantName());
    return named != separationTargets.end() && named->second ? named->second : colorSpace;
}

// Finds the CMYK colour of a colorant that stays in a rebuilt DeviceN. The manager's own
// separation of that name comes first; failing that, the source space is evaluated with only this
// component at 1, so index 1 of three gives (0, 1, 0).
ColorInstance SpotColorsMapper::unmappedColorant(const std::shared_ptr<ColorSpace>& deviceN, size_t index) {
    VYT_TRY {
        const std::string& name = static_cast<const DeviceNColorSpace&>(*deviceN).GetColorantNames()[index];
        if (std::shared_ptr<SeparationColorSpace> separation = colorManager().GetOwnSeparationColorSpace(name))
            return createCmykSample(*separation);
        // The colorant None never paints.
        if (name == "None") {
            const float blank[4] = {0, 0, 0, 0};
            return ColorInstance(targetColorSpace, blank);
        }
        // The source's own colour of that colorant alone, at full tint.
        std::vector<float> values(size_t(deviceN->GetComponentsNumber()), 0.0f);
        values[index] = 1.0f;
        return colorManager().SimplifyColor(ColorInstance(deviceN, values.data()), targetColorSpace);
    }
    VYT_CATCH
}

// componentOf records, for each source component, its position in the rebuilt space. With
// colorants A, B, C and A mapped to B, it becomes 0, 0, 1: A and B share the first component, C
// moves to the second, and joined is set. The reference returned points into the cache.
const SpotColorsMapper::RebuiltDeviceN& SpotColorsMapper::processDeviceN(
    const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        auto found = rebuiltDeviceN.find(colorSpace);
        if (found != rebuiltDeviceN.end())
            return found->second;
        if (!targetColorSpace)
            createColorTable();
        const std::vector<std::string>& names = static_cast<const DeviceNColorSpace&>(*colorSpace).GetColorantNames();
        RebuiltDeviceN rebuilt;
        std::vector<DeviceNColorSpace::Colorant> colorants;
        for (size_t i = 0; i < names.size(); ++i) {
            // Each source name is looked up once, so swapping two colorants works: A and B become
            // B and A without joining.
            auto mapped = cmykTable.find(names[i]);
            const std::string& name = mapped != cmykTable.end() ? mapped->second.name : names[i];
            auto same = std::find_if(colorants.begin(), colorants.end(),
                                     [&name](const DeviceNColorSpace::Colorant& c) { return c.first == name; });
            if (same != colorants.end()) {
                // An ink named twice joins as one.
                rebuilt.componentOf.push_back(size_t(same - colorants.begin()));
                // Tells callers that the component count has dropped and the samples can't be
                // reused.
                rebuilt.joined = true;
                continue;
            }
            // Must run before the colorant is added, while the list's size is still the index it
            // will get. A joined ink keeps the CMYK colour of its first occurrence.
            rebuilt.componentOf.push_back(colorants.size());
            colorants.emplace_back(name, mapped != cmykTable.end() ? mapped->second.cmyk
                                                                    : unmappedColorant(colorSpace, i));
        }
        rebuilt.space = registeredColorSpace(DeviceNColorSpace::Create(colorants, targetColorSpace));
        return rebuiltDeviceN[colorSpace] = rebuilt;
    }
    VYT_CATCH
}

// Table entries are converted one for one and in order, so the indices stored in images still
// point at the right colours. The base space takes the same cached replacement as the entries,
// which keeps the two consistent.
std::shared_ptr<ColorSpace> SpotColorsMapper::processIndexed(const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        auto found = rebuiltIndexed.find(colorSpace);
        if (found != rebuiltIndexed.end())
            return found->second;
        auto& indexed = static_cast<IndexedColorSpace&>(*colorSpace);
        std::vector<ColorInstance> table;
        for (const ColorInstance& entry : indexed.GetColorTable())
            table.push_back(processColor(entry));
        std::shared_ptr<IndexedColorSpace> rebuilt = IndexedColorSpace::Create();
        rebuilt->SetBaseColorSpace(processColorSpace(indexed.GetBaseColorSpace()));
        rebuilt->SetColorTable(table);
        return rebuiltIndexed[colorSpace] = registeredColorSpace(rebuilt);
    }
    VYT_CATCH
}

// Only a DeviceN colour needs its tints rearranged; other types keep their components and change
// space. A colour without a space is returned as it is.
ColorInstance SpotColorsMapper::processColor(const ColorInstance& color) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space || !needToProcess(space.get()))
            return color;
        const std::vector<float>& components = color.GetValue().components;
        if (space->GetType() == ColorSpace::Type::DeviceN) {
            const RebuiltDeviceN& rebuilt = processDeviceN(space);
            std::vector<float> joined(size_t(rebuilt.space->GetComponentsNumber()), 0.0f);
            // The larger tint wins when components join: (0.3, 0.8, 0.5) with positions 0, 0, 1
            // gives (0.8, 0.5). Adding them could exceed full tint. Components the colour lacks
            // stay 0.
            for (size_t i = 0; i < components.size() && i < rebuilt.componentOf.size(); ++i)
                joined[rebuilt.componentOf[i]] = std::max(joined[rebuilt.componentOf[i]], components[i]);
            return ColorInstance(rebuilt.space, joined.data());
        }
        const std::shared_ptr<ColorSpace> mapped = processColorSpace(space);
        if (mapped == space)
            return color;
        ColorInstance result(mapped);
        result.SetComponents(components);
        return result;
    }
    VYT_CATCH
}

// Only a DeviceN raster with joined colorants needs its samples converted. An Indexed raster is
// relabelled even if its base joins colorants, because the joining is done in the table and the
// pixels hold only indices.
std::shared_ptr<RasterImage> SpotColorsMapper::processRaster(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = raster->GetDescriptor().colorSpace;
        if (!needToProcess(space.get()))
            return raster;
        if (space->GetType() == ColorSpace::Type::DeviceN && processDeviceN(space).joined)
            return BaseObjectsColorProcessor::processRaster(raster);
        const std::shared_ptr<ColorSpace> mapped = processColorSpace(space);
        if (mapped == space)
            return raster;
        // Same components: the samples stay as they are.
        auto copy = BaseObject::CloneAs<RasterImage>(*raster, true);
        copy->SetColorSpace(mapped);
        return copy;
    }
    VYT_CATCH
}

// Results are stored under the source shading's id, unchanged ones included, so a shading used
// repeatedly is cloned and registered once. Joined spaces leave before the lookup, as their
// functions or mesh data need converting by the base class.
std::shared_ptr<Shading> SpotColorsMapper::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = shading->GetColorSpace();
        if (!needToProcess(space.get()))
            return shading;
        if (space->GetType() == ColorSpace::Type::DeviceN && processDeviceN(space).joined)
            return BaseObjectsColorProcessor::processShading(shading);
        const std::string id = shading->GetGlobalResourceID();
        auto found = shadingMap.find(id);
        if (found != shadingMap.end())
            return found->second;
        std::shared_ptr<Shading> result = shading;
        const std::shared_ptr<ColorSpace> mapped = processColorSpace(space);
        if (mapped != space) {
            // Same components: functions and mesh data stay as they are.
            auto copy = BaseObject::CloneAs<Shading>(*shading, true);
            copy->SetColorSpace(mapped);
            result = registerShading(copy);
        }
        shadingMap[id] = result;
        return result;
    }
    VYT_CATCH
}

// Rewrites packed DeviceN samples into the rebuilt component layout at the same bit depth. Samples
// are read as one continuous run, and the pixel count comes from the byte count: 6 bytes at 8 bits
// with 3 inputs make 2 pixels. Returns false for blocks it does not handle, leaving the target
// untouched.
bool SpotColorsMapper::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = source.GetColorSpace();
        if (!space || space->GetType() != ColorSpace::Type::DeviceN || !needToProcess(space.get()))
            return false;
        const RebuiltDeviceN& rebuilt = processDeviceN(space);
        const int bits = source.GetBitsPerComponent();
        const size_t inputs = rebuilt.componentOf.size();
        const size_t outputs = size_t(rebuilt.space->GetComponentsNumber());
        if (bits < 1 || bits > 16 || inputs == 0)
            return false;
        const uint64_t pixels = uint64_t(source.GetSamples().size()) * 8 / unsigned(bits) / inputs;
        const uint32_t maximum = (1u << bits) - 1;
        // Tints through the decode pairs, when they are not the default.
        const std::vector<float>& decode = source.GetDecode();
        bool plain = true;
        for (size_t i = 0; i + 1 < decode.size() && i < 2 * inputs; i += 2)
            plain = plain && decode[i] == 0.0f && decode[i + 1] == 1.0f;
        const uint8_t* in = source.GetSamples().data();
        std::vector<uint8_t> out;
        PackedSampleWriter writer(out, bits, size_t(pixels * outputs));
        std::vector<uint32_t> joined(outputs);
        for (uint64_t p = 0; p < pixels; ++p) {
            // The slots take maxima, so a value left from the previous pixel would leak into this
            // one.
            std::fill(joined.begin(), joined.end(), 0u);
            for (size_t i = 0; i < inputs; ++i) {
                uint32_t value = PackedSampleAt(in, p * inputs + i, unsigned(bits));
                // The target gets an empty decode, so a custom decode has to be worked into the
                // samples here. A component without its own pair keeps its raw value.
                if (!plain && decode.size() >= 2 * (i + 1)) {
                    const float low = decode[2 * i];
                    // With 8 bits and the pair [1 0], sample 51 gives 1 - 51/255 = 0.8, stored as
                    // 204. Clamping the tint keeps the result within the bit depth even when a
                    // pair reaches outside 0 to 1.
                    const float tint = low + float(value) * (decode[2 * i + 1] - low) / float(maximum);
                    value = uint32_t(std::lround(std::min(1.0f, std::max(0.0f, tint)) * float(maximum)));
                }
                uint32_t& slot = joined[rebuilt.componentOf[i]];
                // Comparing integers matches the rule in processColor, because the components
                // share one scale: 76 and 204 in one slot give 204.
                slot = std::max(slot, value);
            }
            for (uint32_t value : joined)
                writer.put(value);
        }
        target.SetColorSpace(rebuilt.space);
        target.SetBitsPerComponent(bits);
        target.SetDecode({});
        target.SwapSamples(out);
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
