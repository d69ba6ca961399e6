/*
 * Converts content to the grey plate of one or more selected colorants; paint without them becomes
 * white or is left out, depending on whiteForOthers and on overprinting. The conversions turn on
 * two questions. isTargetColorSpace asks whether the space is a selected colorant itself, in which
 * case inverting the decode ranges can be enough. isTargetCompatibleColorSpace asks whether a
 * selected colorant may occur in it among others, in which case samples have to be converted.
 * getTargetColorSpace creates the grey space and the white and grey colours on first use, so it
 * must run before those colours are read.
 */
#include "imaging/Processor/SpotColorSeparator.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "common/Data/BitStream.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/PackedSamples.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Design/DesignObject.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/ShadingFill.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZRN {

namespace {

// The plate of a tint t is the grey 1 - t: a decode range [a b] of tints
// becomes the grey range [1-a 1-b] (the swap [1 0] of the usual [0 1]).
std::vector<float> invertedRanges(std::vector<float> values, size_t from = 0) {
    // Entries before from are kept as they are. With from 4, the values {0, 100, 0, 50, 0, 1}
    // become {0, 100, 0, 50, 1, 0}.
    for (size_t i = from; i < values.size(); ++i)
        values[i] = 1.0f - values[i];
    return values;
}

// Counts samples as one packed run over the whole buffer: 3 bytes at 4 bits hold 6 samples, and 2
// bytes at 12 bits hold one, with the rest dropped. The size is widened to 64 bits before it is
// multiplied, and a depth of 0 gives 0 instead of a division by zero.
uint64_t sampleCount(const ByteColorBlock& block) {
    const int bits = block.GetBitsPerComponent();
    return bits > 0 ? uint64_t(block.GetSamples().size()) * 8 / unsigned(bits) : 0;
}

} // namespace

SpotColorSeparator::SpotColorSeparator(const std::string& colorantName, bool whiteForOthers,
                                       const std::shared_ptr<Design>& design,
                                       const std::shared_ptr<ColorManager>& colorManager)
    : SpotColorSeparator(std::vector<std::string>{colorantName}, whiteForOthers, design, colorManager) {}

// Inside the initialisers colorantNames means the parameter, not the member, so filling m_selected
// does not depend on the order in which the members are declared.
SpotColorSeparator::SpotColorSeparator(const std::vector<std::string>& colorantNames, bool whiteForOthers,
                                       const std::shared_ptr<Design>& design,
                                       const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager),
      colorantNames(colorantNames),
      m_selected(colorantNames.begin(), colorantNames.end()),
      whiteForOthers(whiteForOthers) {}

// The target colours are prepared here because otherColor is const and reads whiteColor without
// creating it. The cast picks the overload for BaseObject; without it this method would call
// itself without end.
bool SpotColorSeparator::Enter(DesignPage& object) {
    VYT_TRY {
        getTargetColorSpace();
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

// An overprinting shading without a selected colorant must leave the plate beneath it untouched,
// so it is hidden before the base class could turn it white. A fill with no shading, or a shading
// with no colour space, takes the ordinary way.
void SpotColorSeparator::Process(ShadingFill& object) {
    VYT_TRY {
        const std::shared_ptr<Shading> shading = object.GetShading();
        const ColorSpace* space = shading ? shading->GetColorSpace().get() : nullptr;
        if (space && groupOverprints() && !isTargetCompatibleColorSpace(space)) {
            hideCurrentObject();
            return;
        }
        BaseObjectsColorProcessor::Process(object);
    }
    VYT_CATCH
}

const std::shared_ptr<ColorSpace>& SpotColorSeparator::getTargetColorSpace() {
    VYT_TRY {
        if (!targetColorSpace) {
            targetColorSpace = deviceGray();
            whiteColor = whiteOf(targetColorSpace);
            // One grey colour is kept for greyOf, which only replaces its component on each call.
            greyColor = ColorInstance(targetColorSpace);
        }
        return targetColorSpace;
    }
    VYT_CATCH
}

// The strict test: the single component of the space has to be the tint of a selected colorant. A
// design-named space is followed to the space of its colour, through several levels if need be.
// DeviceN is not accepted even when its one name is selected, because its samples go through
// convertDeviceNBlock.
bool SpotColorSeparator::isTargetColorSpace(const ColorSpace* colorSpace) const {
    VYT_TRY {
        if (!colorSpace)
            return false;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
            return isSelected(static_cast<const SeparationColorSpace*>(colorSpace)->GetColorantName());
        case ColorSpace::Type::DesignNamed:
            return isTargetColorSpace(
                static_cast<const DesignNamedColorSpace*>(colorSpace)->GetColor().GetColorSpace().get());
        default:
            return false;
        }
    }
    VYT_CATCH
}

// The wider test: a selected colorant may be one of several. With Gold selected, a DeviceN space
// of Cyan and Gold passes here but fails isTargetColorSpace, so its content is converted sample by
// sample instead of having its ranges inverted.
bool SpotColorSeparator::isTargetCompatibleColorSpace(const ColorSpace* colorSpace) const {
    VYT_TRY {
        if (!colorSpace)
            return false;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
            return isTargetColorSpace(colorSpace);
        case ColorSpace::Type::DesignNamed:
            return isTargetCompatibleColorSpace(
                static_cast<const DesignNamedColorSpace*>(colorSpace)->GetColor().GetColorSpace().get());
        case ColorSpace::Type::DeviceN: {
            const auto& names = static_cast<const DeviceNColorSpace*>(colorSpace)->GetColorantNames();
            return std::any_of(names.begin(), names.end(), [this](const std::string& name) { return isSelected(name); });
        }
        case ColorSpace::Type::Indexed: {
            // Asked once per block, mesh records included: the table is
            // looked through once per space.
            auto known = m_indexedCompatible.find(colorSpace);
            if (known != m_indexedCompatible.end())
                return known->second;
            // The table is built on first use, which changes no content.
            auto& indexed = const_cast<IndexedColorSpace&>(static_cast<const IndexedColorSpace&>(*colorSpace));
            bool compatible = false;
            // Once one entry has matched, the short circuit skips the test for the rest. An empty
            // table leaves the answer false.
            for (const ColorInstance& entry : indexed.GetColorTable())
                compatible = compatible || isTargetCompatibleColorSpace(entry.GetColorSpace().get());
            // The key is the address of the space, so the answer holds only while that space is
            // alive and its table stays the same.
            m_indexedCompatible[colorSpace] = compatible;
            return compatible;
        }
        default:
            return false;
        }
    }
    VYT_CATCH
}

// One real name among the DeviceN colorants is enough to make it paint, so None with Gold gives
// false. The check for an empty list is needed because all_of is true for an empty range.
bool SpotColorSeparator::paintsNothing(const ColorSpace* colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            return false;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
            return static_cast<const SeparationColorSpace*>(colorSpace)->GetColorantName() == "None";
        case ColorSpace::Type::DeviceN: {
            const auto& names = static_cast<const DeviceNColorSpace*>(colorSpace)->GetColorantNames();
            return !names.empty() &&
                   std::all_of(names.begin(), names.end(), [](const std::string& name) { return name == "None"; });
        }
        case ColorSpace::Type::DesignNamed:
            return paintsNothing(
                static_cast<const DesignNamedColorSpace*>(colorSpace)->GetColor().GetColorSpace().get());
        default:
            return false;
        }
    }
    VYT_CATCH
}

// Tells whether an overprinting paint leaves this plate alone. A shading pattern is judged by the
// space of its shading, since the Pattern space says nothing about colorants. A pattern without a
// shading, or whose shading has no space, gives false and is converted in the ordinary way.
bool SpotColorSeparator::overprintsPlate(const ColorInstance& color) const {
    VYT_TRY {
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return false;
        if (space->GetType() == ColorSpace::Type::Pattern) {
            const Shading* shading = patternShading(color);
            return shading && shading->GetColorSpace() && !isTargetCompatibleColorSpace(shading->GetColorSpace().get());
        }
        return !isTargetCompatibleColorSpace(space.get());
    }
    VYT_CATCH
}

// Overprinting has to be settled before the base class converts the style, because the test needs
// the original colour spaces and these are lost once the colours are grey. Fill and stroke are
// decided separately. The base call stands on the left of the final || so that it runs even when
// changed is already true.
bool SpotColorSeparator::processPathStyle(PathStyle& style) {
    VYT_TRY {
        // Overprinting paints only the colorants the colour names; on the
        // plate of any other it is no paint at all, not white.
        bool changed = false;
        if (style.fillOverprint && overprintsPlate(style.fillColor)) {
            leavePlateBeneath(style.fillColor, style.fillAlpha, style.alphaIsShape);
            changed = true;
        }
        if (style.strokeOverprint && overprintsPlate(style.strokeColor)) {
            leavePlateBeneath(style.strokeColor, style.strokeAlpha, style.alphaIsShape);
            changed = true;
        }
        return BaseObjectsColorProcessor::processPathStyle(style) || changed;
    }
    VYT_CATCH
}

// White paint stays white even when others are not whitened, so it still covers what lies beneath
// it; other colours then become the empty colour. whiteColor must have been prepared by
// getTargetColorSpace.
ColorInstance SpotColorSeparator::otherColor(const ColorInstance& color) const {
    VYT_TRY {
        if (whiteForOthers || color.IsWhite())
            return whiteColor;
        return emptyColor;
    }
    VYT_CATCH
}

ColorInstance SpotColorSeparator::greyOf(float value) {
    VYT_TRY {
        greyColor.SetComponents(std::vector<float>{value});
        return greyColor;
    }
    VYT_CATCH
}

// Spaces that paint nothing are tested first, so None gives the empty colour even if it is among
// the selected names. A selected Separation colour with tint 0.3 becomes the grey 0.7, and one
// without components counts as tint 0, which is white. Indexed and design-named colours are
// replaced by the colour they stand for and sent through this method again.
ColorInstance SpotColorSeparator::processColor(const ColorInstance& color) {
    VYT_TRY {
        getTargetColorSpace();
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return color;
        const std::vector<float>& components = color.GetValue().components;
        if (paintsNothing(space.get()))
            return emptyColor;
        if (isTargetColorSpace(space.get()))
            return greyOf(1.0f - (components.empty() ? 0.0f : components[0]));
        switch (space->GetType()) {
        case ColorSpace::Type::DeviceN: {
            const auto& names = static_cast<const DeviceNColorSpace&>(*space).GetColorantNames();
            float tint = 0;
            // The strongest selected colorant decides: tints 0.2 and 0.6 give the grey 0.4, not a
            // sum. The second bound guards against a colour with fewer components than the space
            // has names.
            for (size_t i = 0; i < names.size() && i < components.size(); ++i)
                if (isSelected(names[i]))
                    tint = std::max(tint, components[i]);
            // A selected colorant with tint 0 is treated like a colour without it, so it turns
            // white or empty according to whiteForOthers.
            return tint > 0 ? greyOf(1.0f - tint) : otherColor(color);
        }
        case ColorSpace::Type::Indexed: {
            const int index = components.empty() ? 0 : int(components[0]);
            const ColorInstance entry = static_cast<IndexedColorSpace&>(*space).GetColor(index);
            // A table entry may lie in a space of its own kind, hence the second trip through
            // processColor. An entry without a space is handled as paint without the colorants.
            return entry.GetColorSpace() ? processColor(entry) : otherColor(color);
        }
        case ColorSpace::Type::DesignNamed:
            // Reached when the named colour does not lead to a selected Separation space, for
            // example when it leads to a DeviceN space that contains the colorant.
            return processColor(static_cast<const DesignNamedColorSpace&>(*space).GetTintedColor(components));
        default:
            return otherColor(color);
        }
    }
    VYT_CATCH
}

// Blocks with a selected colorant are converted by the type of their space, the others filled with
// white. The white buffer is sized by pixels: 12 source bytes at 8 bits with 4 components are 3
// pixels, which at a target depth of 4 bits need 12 bits, rounded up to 2 bytes. A block without a
// colour space counts 0 pixels and gives an empty target.
bool SpotColorSeparator::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = source.GetColorSpace();
        if (isTargetCompatibleColorSpace(space.get())) {
            switch (space->GetType()) {
            case ColorSpace::Type::Separation:
            case ColorSpace::Type::DesignNamed: {
                // Inverting every byte inverts every packed sample, whatever
                // its width.
                std::vector<uint8_t> samples(source.GetSamples());
                // At 4 bits the byte 0x3A holds the samples 3 and 10; it becomes 0xC5, which holds
                // 12 and 5, their complements to 15.
                for (uint8_t& byte : samples)
                    byte = uint8_t(255 - byte);
                // The samples are not rescaled here, so the target has to take over the source
                // depth to be read correctly.
                target.SetBitsPerComponent(source.GetBitsPerComponent());
                target.SwapSamples(samples);
                return true;
            }
            case ColorSpace::Type::DeviceN:
                convertDeviceNBlock(source, target);
                return true;
            case ColorSpace::Type::Indexed:
                convertIndexedBlock(source, target);
                return true;
            default:
                return false;
            }
        }
        // No selected colorant: white. DeviceGray white has every bit set
        // at every depth, so narrow samples come out white too.
        const int bits = source.GetBitsPerComponent();
        const int components = space ? space->GetComponentsNumber() : 0;
        const uint64_t pixels =
            bits > 0 && components > 0 ? uint64_t(source.GetSamples().size()) * 8 / unsigned(bits) / unsigned(components) : 0;
        std::vector<uint8_t> white(size_t((pixels * unsigned(target.GetBitsPerComponent()) + 7) / 8), 0xFF);
        target.SwapSamples(white);
        return true;
    }
    VYT_CATCH
}

// Each route below writes one plate sample per pixel, the inverse of the largest selected tint.
// The caller has checked that at least one colorant is selected, so components is not zero in the
// division and the list of selected positions is not empty. Samples are addressed as one packed
// run, pixel times components plus position.
void SpotColorSeparator::convertDeviceNBlock(const ByteColorBlock& source, ByteColorBlock& target) const {
    VYT_TRY {
        const auto& names = static_cast<const DeviceNColorSpace&>(*source.GetColorSpace()).GetColorantNames();
        std::vector<size_t> selected;
        for (size_t i = 0; i < names.size(); ++i)
            if (isSelected(names[i]))
                selected.push_back(i);
        const size_t components = names.size();
        const int sourceBits = source.GetBitsPerComponent();
        const int targetBits = target.GetBitsPerComponent();
        const size_t pixels = size_t(sampleCount(source) / components);
        const uint8_t* in = source.GetSamples().data();
        std::vector<uint8_t> out;
        // A selected colorant whose samples decode to another range than
        // 0 to 1 (a Decode [1 0], say) is read through its range.
        const std::vector<float>& decode = source.GetDecode();
        const bool ownRanges = std::any_of(selected.begin(), selected.end(), [&decode](size_t index) {
            // Only the selected colorants are looked at, so an unusual range on another colorant
            // does not force the slower route. A colorant beyond the end of the decode list counts
            // as 0 to 1.
            return 2 * index + 1 < decode.size() && (decode[2 * index] != 0.0f || decode[2 * index + 1] != 1.0f);
        });
        if (ownRanges && sourceBits <= 16) {
            const double full = double((1u << sourceBits) - 1);
            const double targetFull = double((1u << targetBits) - 1);
            PackedSampleWriter writer(out, targetBits, pixels);
            for (size_t p = 0; p < pixels; ++p) {
                double most = 0;
                for (size_t index : selected) {
                    const double v = PackedSampleAt(in, uint64_t(p) * components + index, unsigned(sourceBits)) / full;
                    // With the range [1 0], the 8-bit sample 51 gives v = 0.2 and the tint 1 + 0.2
                    // * (0 - 1) = 0.8, so an 8-bit plate receives 0.2 * 255 = 51.
                    const double tint = 2 * index + 1 < decode.size()
                                            ? decode[2 * index] + v * (decode[2 * index + 1] - decode[2 * index])
                                            : v;
                    // Tints are capped at 1 here, and most starts at 0, which shuts out negative
                    // ones. So 1 - most stays within 0 to 1 and the value written fits the target
                    // depth.
                    most = std::max(most, std::min(1.0, tint));
                }
                writer.put(uint32_t(std::lround((1.0 - most) * targetFull)));
            }
        } else if (sourceBits == 8 && targetBits == 8) {
            // Merged plates take, per pixel, the most ink of the selected
            // colorants, as fills do.
            out.resize(pixels);
            for (size_t p = 0; p < pixels; ++p, in += components) {
                uint8_t most = 0;
                for (size_t index : selected)
                    most = std::max(most, in[index]);
                // Selected samples 10 and 200 give 55: the larger ink is the one inverted.
                out[p] = uint8_t(255 - most);
            }
        } else if (components == 1 && sourceBits == targetBits && sourceBits < 8) {
            // One narrow colorant kept at its depth: every bit inverts.
            out.assign(source.GetSamples().begin(), source.GetSamples().end());
            // With a single component the selected colorant is the only one, so there is no
            // maximum to find. The 2-bit samples 0, 1, 2, 3 packed as 0x1B become 0xE4, which
            // reads 3, 2, 1, 0.
            for (uint8_t& byte : out)
                byte = uint8_t(~byte);
        } else {
            // A shift of a 32-bit value by 32 is undefined in C++, so the full depth is written
            // out as a constant.
            const uint32_t full = sourceBits >= 32 ? 0xFFFFFFFFu : (1u << sourceBits) - 1;
            // The plate value of every source value, for depths a table holds.
            std::vector<uint32_t> plate;
            // At 16 bits the table has 65536 entries. For deeper samples it stays empty, and that
            // emptiness tells the loop below to rescale each pixel on its own.
            if (sourceBits <= 16) {
                plate.resize(size_t(full) + 1);
                for (uint32_t v = 0; v <= full; ++v)
                    plate[v] = CommonUtils::BitStream::Rescale(full - v, unsigned(sourceBits), unsigned(targetBits));
            }
            PackedSampleWriter writer(out, targetBits, pixels);
            for (size_t p = 0; p < pixels; ++p) {
                uint32_t most = 0;
                // The maximum is taken over the raw samples and inverted afterwards, which is the
                // same as the darkest grey: of the 4-bit samples 3 and 9, the 9 is kept and gives
                // 15 - 9 = 6 before rescaling.
                for (size_t index : selected)
                    most = std::max(most, PackedSampleAt(in, uint64_t(p) * components + index, unsigned(sourceBits)));
                writer.put(plate.empty() ? CommonUtils::BitStream::Rescale(full - most, unsigned(sourceBits),
                                                                           unsigned(targetBits))
                                         : plate[most]);
            }
        }
        target.SwapSamples(out);
    }
    VYT_CATCH
}

// The table entries are converted once through processColor, and the samples then only look up
// their plate value, so fills and rasters with the same entry get the same grey. The table is
// prefilled with white, the full 32-bit value brought to the target depth, which stays wherever an
// entry gives no paint.
void SpotColorSeparator::convertIndexedBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        auto& indexed = static_cast<IndexedColorSpace&>(*source.GetColorSpace());
        const int sourceBits = source.GetBitsPerComponent();
        const int targetBits = target.GetBitsPerComponent();
        const uint32_t white = CommonUtils::BitStream::Rescale(0xFFFFFFFFu, 32, unsigned(targetBits));
        // One look-up per table entry; an index without paint (no entry, or
        // the empty colour) is white, as rasters without the colorants are.
        std::vector<uint32_t> plate(std::min<size_t>(indexed.GetColorTable().size(), 4096), white);
        for (size_t index = 0; index < plate.size(); ++index) {
            // The result may be the empty colour or have no components; both are tested before the
            // first component is read.
            const ColorInstance result = processColor(indexed.GetColor(int(index)));
            if (result.GetColorSpace() && !result.GetValue().components.empty()) {
                const double fraction = std::min(1.0, std::max(0.0, double(result.GetValue().components[0])));
                // The fraction passes through the full 32-bit range, so one Rescale call serves
                // any target depth. 4294967295.0 is exact in a double: 1.0 gives 0xFFFFFFFF
                // without overflow, and 0.5 is cut down to 2147483647.
                plate[index] = CommonUtils::BitStream::Rescale(uint32_t(fraction * 4294967295.0), 32,
                                                               unsigned(targetBits));
            }
        }
        const size_t count = size_t(sampleCount(source));
        const uint8_t* in = source.GetSamples().data();
        std::vector<uint8_t> out;
        PackedSampleWriter writer(out, targetBits, count);
        for (size_t i = 0; i < count; ++i) {
            const uint32_t index = PackedSampleAt(in, i, unsigned(sourceBits));
            // The bound check matters because samples can hold indexes past the table: 8-bit
            // samples reach 255 even if the table has 10 entries.
            writer.put(index < plate.size() ? plate[index] : white);
        }
        target.SwapSamples(out);
    }
    VYT_CATCH
}

// For a selected colorant only the decode is inverted and the samples stay. An empty Decode means
// that the Range applies, so the Range is what gets inverted then. For other spaces the samples
// are converted, and the outcome always carries an explicit decode. If the conversion hands back
// the same function, it is cloned first, so that the original is not changed.
std::shared_ptr<Function> SpotColorSeparator::processSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                                     const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        const std::vector<float>& own = function->GetDecode().empty() ? function->GetRange() : function->GetDecode();
        if (isTargetColorSpace(colorSpace.get())) {
            auto copy = BaseObject::CloneAs<SampledFunction>(*function, true);
            // For example, outputs decoded by [0 1] are now read by [1 0], so a tint of 0.3 comes
            // out as the grey 0.7.
            copy->SetDecode(invertedRanges(own));
            return copy;
        }
        // Every space without the colorant turns white, a one-component
        // device space included.
        std::shared_ptr<Function> converted = convertSampledFunction(function, colorSpace);
        std::shared_ptr<SampledFunction> result =
            converted == function ? BaseObject::CloneAs<SampledFunction>(*function, true)
                                  : std::static_pointer_cast<SampledFunction>(converted);
        const std::vector<float> decode = result->GetDecode().empty() ? result->GetRange() : result->GetDecode();
        result->SetDecode(decode);
        return result;
    }
    VYT_CATCH
}

// There are three outcomes: a raster in the colorant's own space is copied with inverted reading,
// one that should leave no mark is hidden, and the rest goes to the base class for conversion. The
// test for the own space comes first because it is the case in which the samples need no work.
std::shared_ptr<RasterImage> SpotColorSeparator::processRaster(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        const ColorSpace* space = raster->GetDescriptor().colorSpace.get();
        if (isTargetColorSpace(space)) {
            // The samples stay; reading them backwards makes full ink black.
            auto copy = BaseObject::CloneAs<RasterImage>(*raster, true);
            copy->SetColorSpace(getTargetColorSpace());
            // The grey space and the inverted decode belong together. With [0 1] turned into [1
            // 0], the 8-bit sample 255, full ink, reads as 0 in grey, which is black; with the
            // space alone it would read as white.
            copy->SetDecode(invertedRanges(raster->GetDecode()));
            return copy;
        }
        // Without the colorants: hidden when others are not whitened, when
        // its colorants are "None", or when it overprints.
        if (!isTargetCompatibleColorSpace(space) &&
            (!whiteForOthers || paintsNothing(space) || raster->GetPathStyle().fillOverprint)) {
            // The raster is returned unchanged because hiding the object that shows it does the
            // work. Turned white instead, it would erase what lies beneath it on the plate.
            hideCurrentObject();
            return raster;
        }
        return BaseObjectsColorProcessor::processRaster(raster);
    }
    VYT_CATCH
}

// The base class handles shadings that contain a selected colorant, have no colour space or are to
// turn white. What remains must leave no mark, so a copy loses its colour space and the original
// stays as it is. The result is kept in shadingMap under the identifier of the source, so a
// shading used several times is copied and registered once.
std::shared_ptr<Shading> SpotColorSeparator::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = shading->GetColorSpace();
        if (!space || (whiteForOthers && !paintsNothing(space.get())) || isTargetCompatibleColorSpace(space.get()))
            return BaseObjectsColorProcessor::processShading(shading);
        const std::string id = shading->GetGlobalResourceID();
        auto found = shadingMap.find(id);
        if (found != shadingMap.end())
            return found->second;
        // A shading without colour space paints nothing.
        auto copy = BaseObject::CloneAs<Shading>(*shading, true);
        copy->SetColorSpace(std::shared_ptr<ColorSpace>());
        std::shared_ptr<Shading> result = registerShading(copy);
        shadingMap[id] = result;
        return result;
    }
    VYT_CATCH
}

// A mesh in the colorant's own space keeps its records and only has its colour range inverted.
// Inversion starts at position 4 because the first four decode values are the x and y ranges of
// the vertices; inverting those would move the mesh. The result is remembered under the identifier
// of the source mesh, not that of the copy.
std::shared_ptr<Shading> SpotColorSeparator::processMesh(const std::shared_ptr<MeshShading>& mesh) {
    VYT_TRY {
        if (!isTargetColorSpace(mesh->GetColorSpace().get()))
            return BaseObjectsColorProcessor::processMesh(mesh);
        auto copy = BaseObject::CloneAs<MeshShading>(*mesh, true);
        copy->SetColorSpace(getTargetColorSpace());
        copy->SetDecode(invertedRanges(mesh->GetDecode(), 4));
        std::shared_ptr<Shading> result = copy;
        if (!colorManager().AddShading(copy)) {
            // When the manager does not add the copy, the shading it holds under the same
            // identifier takes its place, so equal meshes share one object. If it holds none, the
            // copy itself is used.
            std::shared_ptr<Shading> existing = colorManager().GetShading(copy->GetGlobalResourceID());
            // A shading of another kind under that identifier cannot stand in for a mesh, so this
            // is an error and no substitution takes place.
            if (existing && !std::dynamic_pointer_cast<MeshShading>(existing))
                VYT_THROW("Shadings types mismatched");
            if (existing)
                result = existing;
        }
        shadingMap[mesh->GetGlobalResourceID()] = result;
        return result;
    }
    VYT_CATCH
}

} // namespace ZRN
