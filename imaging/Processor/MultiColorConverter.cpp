/*
 * Reduces a design's colours to a set of inks in two passes. While collecting, each entered page
 * is rendered and its CMYK samples go to the processor; finishing makes one Separation space per
 * colorant and a DeviceN space over them all. A later pass then maps single colours to one
 * Separation and image blocks to the DeviceN space. The order is StartColorsCollection, the pages,
 * FinishColorsCollection, then conversion; a converter given a ready processor can skip the
 * collecting and only needs the spaces built.
 */
#include "imaging/Processor/MultiColorConverter.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaceSimplifier.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/MultiColorProcessor.h"
#include "imaging/ColorManagement/PackedSamples.h"
#include "imaging/Design/Design.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/PageRasterizer.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <algorithm>

namespace ZRN {

// The processor stays empty until ensureProcessor makes it, so the manager may be null here as
// long as the design can supply one by then.
MultiColorConverter::MultiColorConverter(const std::shared_ptr<Design>& design,
                                         const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager), m_colorManager(colorManager) {}

// Takes over a processor with its colorants, for example one that another converter returned from
// GetResult. No spaces are built here, so image blocks are left unconverted until
// PopulateCollectedColors has run.
MultiColorConverter::MultiColorConverter(std::shared_ptr<MultiColorProcessor> processor,
                                         const std::shared_ptr<Design>& design,
                                         const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager), processor(std::move(processor)), m_colorManager(colorManager) {}

MultiColorConverter::~MultiColorConverter() = default;

// An existing processor is kept with all it has collected. Otherwise the converter's own manager
// comes first, then the design's, and having neither is an error.
void MultiColorConverter::ensureProcessor() {
    VYT_TRY {
        if (processor)
            return;
        std::shared_ptr<ColorManager> manager = m_colorManager;
        if (!manager && designPtr)
            manager = designPtr->GetColorManager();
        if (!manager)
            VYT_THROW("Null color manager");
        processor = std::make_shared<MultiColorProcessor>(manager);
    }
    VYT_CATCH
}

// Made when the first special colour space turns up and then reused for colours and image blocks
// alike.
ColorSpaceSimplifier& MultiColorConverter::simplify() {
    if (!simplifier)
        simplifier.reset(new ColorSpaceSimplifier(colorManager()));
    return *simplifier;
}

void MultiColorConverter::StartColorsCollection() { collecting = true; }

void MultiColorConverter::ReduceColorsCount(unsigned count) {
    VYT_TRY {
        ensureProcessor();
        processor->ReduceColorsCount(count);
    }
    VYT_CATCH
}

// The cap has to be applied before the collecting is finished, or the colorants could outnumber
// what one DeviceN space can take. The flag is cleared last: if a step throws, the converter is
// still collecting.
void MultiColorConverter::finishCollecting() {
    VYT_TRY {
        ensureProcessor();
        // The DeviceN space over the colorants holds no more than this.
        processor->ReduceColorsCount(unsigned(DeviceNColorSpace::MaxCreatedColorants));
        processor->FinishColorsCollecting(true);
        collecting = false;
    }
    VYT_CATCH
}

// Without a running collection this only rebuilds the spaces from the processor's present
// colorants.
void MultiColorConverter::FinishColorsCollection() {
    VYT_TRY {
        if (collecting)
            finishCollecting();
        PopulateCollectedColors();
    }
    VYT_CATCH
}

// Ends a running collection but builds no spaces. To convert with this same converter,
// FinishColorsCollection must still be called.
std::shared_ptr<MultiColorProcessor> MultiColorConverter::GetResult() {
    VYT_TRY {
        if (collecting)
            finishCollecting();
        else
            ensureProcessor();
        return processor;
    }
    VYT_CATCH
}

// Cached conversions are dropped along with the old separations, since they refer to those spaces.
void MultiColorConverter::PopulateCollectedColors() {
    VYT_TRY {
        ensureProcessor();
        const std::vector<ColorInstance> colorants = processor->GetColorants();
        separations.clear();
        m_converted.clear();
        std::vector<DeviceNColorSpace::Colorant> pairs;
        for (size_t n = 0; n < colorants.size(); ++n) {
            const std::string name = "Color" + std::to_string(n + 1);
            std::shared_ptr<ColorSpace> separation = SeparationColorSpace::Create(name, colorants[n]);
            // The manager's space of the same identifier is the one export
            // writes; colours refer to it.
            if (!colorManager().AddColorSpace(separation))
                if (std::shared_ptr<ColorSpace> known = colorManager().GetColorSpace(separation->GetGlobalResourceID()))
                    separation = known;
            // The position must equal the colorant's index in the processor, because convertColor
            // picks the separation by tint index. The DeviceN pairs follow the same order.
            separations.push_back(separation);
            pairs.emplace_back(name, colorants[n]);
        }
        std::shared_ptr<ColorSpace> deviceN =
            DeviceNColorSpace::Create(pairs, pairs.empty() ? nullptr : pairs.front().second.GetColorSpace());
        if (!colorManager().AddColorSpace(deviceN))
            if (std::shared_ptr<ColorSpace> known = colorManager().GetColorSpace(deviceN->GetGlobalResourceID()))
                deviceN = known;
        deviceNColorSpace = deviceN;
    }
    VYT_CATCH
}

// Names are folded here and again at lookup, so "Spot Blue" also matches "SPOT BLUE". Each call
// replaces the former list.
void MultiColorConverter::SetKeepColorants(const std::vector<std::string>& names) {
    keepColorants.clear();
    for (const std::string& name : names)
        keepColorants.push_back(CommonUtils::String::FoldAsciiCase(name));
}

bool MultiColorConverter::isListed(const std::string& name) const {
    if (keepColorants.empty())
        return false;
    const std::string folded = CommonUtils::String::FoldAsciiCase(name);
    return std::find(keepColorants.begin(), keepColorants.end(), folded) != keepColorants.end();
}

// The name "All" is the PDF colorant that marks every plate, so it is kept without being listed;
// it is compared exactly, with case.
bool MultiColorConverter::isKept(const ColorSpace& space) const {
    switch (space.GetType()) {
    case ColorSpace::Type::Separation: {
        const std::string& name = static_cast<const SeparationColorSpace&>(space).GetColorantName();
        return name == "All" || isListed(name);
    }
    // One unlisted name is enough to convert the whole space: with only "Gold" listed, a space of
    // "Gold" and "Cyan" is not kept.
    case ColorSpace::Type::DeviceN: {
        const std::vector<std::string>& names = static_cast<const DeviceNColorSpace&>(space).GetColorantNames();
        return std::all_of(names.begin(), names.end(), [this](const std::string& name) { return isListed(name); });
    }
    default:
        return false;
    }
}

// While collecting, a page is read as rendered pixels, so the processor sees colours as drawn,
// images included. At 288 dpi a point is 4 pixels wide, so a page of 100 by 50 points gives 400 by
// 200 pixels. Antialiasing is off because smoothed edges would add blended colours that the page
// does not use.
bool MultiColorConverter::Enter(DesignPage& object) {
    VYT_TRY {
        if (!collecting)
            return BaseObjectsColorProcessor::Enter(object);
        // Before the rendering: without a default CMYK space there is
        // nothing to split into.
        ensureProcessor();
        // The rendered samples are read where poppler drew them.
        PageRasterizer rasterizer(&colorManager());
        rasterizer.dpi = 288.0f;
        rasterizer.SetGenerateRGB(false);
        rasterizer.antialias = false;
        rasterizer.box = 2;
        const PageRasterizer::Rendering page = rasterizer.Render(currentDesign(), object, true);
        std::shared_ptr<ColorSpace> cmyk = colorManager().GetColorSpace("DeviceCMYK", true);
        const size_t packedRow = size_t(page.components) * size_t(page.width);
        if (page.rowSize == packedRow) {
            processor->CollectColors(cmyk, page.samples, packedRow * size_t(page.height));
        } else {
            // Row padding must not reach the processor, which would take it for colour. With 5
            // pixels of 4 components in rows of 24 bytes, the last 4 bytes of each row would count
            // as a sixth pixel.
            std::vector<uint8_t> packed(packedRow * size_t(page.height));
            for (size_t y = 0; y < size_t(page.height); ++y)
                std::copy_n(page.samples + page.rowSize * y, packedRow, packed.data() + packedRow * y);
            processor->CollectColors(cmyk, packed.data(), packed.size());
        }
        return false;
    }
    VYT_CATCH
}

// Empty until PopulateCollectedColors has run.
const std::shared_ptr<ColorSpace>& MultiColorConverter::getTargetColorSpace() { return deviceNColorSpace; }

// Results are cached by space and component values. An empty cached result means that no ink was
// found, and the colour is then returned unchanged without another conversion. Kept spaces are
// tested before the cache and never enter it, so a changed keep list takes effect at once.
ColorInstance MultiColorConverter::processColor(const ColorInstance& color) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space || isKept(*space))
            return color;
        auto key = std::make_pair(space.get(), color.GetValue().components);
        auto known = m_converted.find(key);
        if (known != m_converted.end())
            return known->second.IsEmpty() ? color : known->second;
        ColorInstance& result = m_converted[std::move(key)];
        result = convertColor(color);
        return result.IsEmpty() ? color : result;
    }
    VYT_CATCH
}

// The first tint other than zero decides and later ones are not looked at: tints 0, 0.6, 0.3 give
// the second separation at 0.6. If all are zero the result is empty, which processColor takes as
// "keep the original".
ColorInstance MultiColorConverter::convertColor(const ColorInstance& color) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        ColorInstance working = color;
        if (isSpecialColorSpace(space.get()))
            working = simplify().Process(color);
        ensureProcessor();
        std::vector<float> tints;
        processor->ConvertToMultiColors(working, tints);
        for (size_t i = 0; i < tints.size() && i < separations.size(); ++i)
            if (tints[i] != 0.0f)
                return ColorInstance(separations[i], &tints[i]);
        return ColorInstance();
    }
    VYT_CATCH
}

// The target is touched only after every check has passed, so false leaves it as it was. The
// channel count must match the DeviceN space, or the samples would be read with the wrong number
// of components per pixel.
bool MultiColorConverter::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = source.GetColorSpace();
        if (!space || !deviceNColorSpace || isKept(*space))
            return false;
        ByteColorBlock simplified(nullptr, 8);
        const ByteColorBlock* input = &source;
        if (isSpecialColorSpace(space.get()) && simplify().Process(source, simplified))
            input = &simplified;
        ensureProcessor();
        std::vector<uint8_t> bytes;
        const size_t channels = processor->ConvertToMultiColors(*input, bytes);
        if (channels == 0 || channels != size_t(deviceNColorSpace->GetComponentsNumber()))
            return false;
        const int bits = target.GetBitsPerComponent();
        if (bits != 8) {
            // Each tint rescaled to the preset depth, packed most
            // significant bit first.
            const uint32_t maximum = bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
            // At 4 bits a tint of 128 becomes 128 * 15 / 255 = 7, rounded down, and 255 becomes
            // 15. The product is taken in 64 bits because at a depth of 32 it exceeds 32 bits.
            std::vector<uint8_t> packed;
            PackedSampleWriter writer(packed, bits, bytes.size());
            for (uint8_t value : bytes)
                writer.put(uint32_t(uint64_t(value) * maximum / 255u));
            bytes.swap(packed);
        }
        target.SwapSamples(bytes);
        target.SetColorSpace(deviceNColorSpace);
        return true;
    }
    VYT_CATCH
}

} // namespace ZRN
