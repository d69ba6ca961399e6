#include "imaging/Processor/ProcessColorSeparator.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceNColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/IndexedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/ShadingFill.h"

#include <algorithm>

namespace ZRN {

namespace {

// Lower case in ASCII only: colorant names compare alike in every locale.
std::string foldCase(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return text;
}

// The process colorants: a process plate keeps them whatever the list says.
bool isProcessColorant(const std::string& name) {
    return name == "Cyan" || name == "Magenta" || name == "Yellow" || name == "Black";
}

// A DeviceN colorant that never paints: nothing to keep or remove.
bool isNone(const std::string& name) {
    return name == "None";
}

} // namespace

ProcessColorSeparator::ProcessColorSeparator(const std::vector<std::string>& colorantNames, bool removeListed,
                                             bool whiteForRemoved, const std::shared_ptr<Design>& design,
                                             const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager),
      colorantNames(colorantNames),
      whiteForRemoved(whiteForRemoved),
      removeListed(removeListed) {
    for (const std::string& name : colorantNames)
        m_listed.insert(foldCase(name));
}

bool ProcessColorSeparator::Enter(DesignPage& object) {
    VYT_TRY {
        getTargetColorSpace();
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

const std::shared_ptr<ColorSpace>& ProcessColorSeparator::getTargetColorSpace() {
    VYT_TRY {
        if (!targetColorSpace) {
            targetColorSpace = deviceGray();
            whiteColor = whiteOf(targetColorSpace);
        }
        return targetColorSpace;
    }
    VYT_CATCH
}

bool ProcessColorSeparator::isKept(const std::string& name) const {
    if (isProcessColorant(name) || isNone(name))
        return true;
    return (m_listed.count(foldCase(name)) != 0) != removeListed;
}

std::vector<size_t> ProcessColorSeparator::paintingKept(const std::vector<std::string>& names, bool& changed) const {
    std::vector<size_t> kept;
    changed = false;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!isKept(names[i]))
            changed = true;
        else if (!isNone(names[i]))
            kept.push_back(i);
    }
    return kept;
}

bool ProcessColorSeparator::needToProcess(const ColorSpace* colorSpace) const {
    VYT_TRY {
        if (!colorSpace)
            return false;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
            return !isKept(static_cast<const SeparationColorSpace*>(colorSpace)->GetColorantName());
        case ColorSpace::Type::DesignNamed:
            return !isKept(static_cast<const DesignNamedColorSpace*>(colorSpace)->GetName());
        case ColorSpace::Type::DeviceN: {
            const auto& names = static_cast<const DeviceNColorSpace*>(colorSpace)->GetColorantNames();
            return std::any_of(names.begin(), names.end(), [this](const std::string& name) { return !isKept(name); });
        }
        case ColorSpace::Type::Indexed:
            return needToProcess(static_cast<const IndexedColorSpace*>(colorSpace)->GetBaseColorSpace().get());
        default:
            return false;
        }
    }
    VYT_CATCH
}

std::shared_ptr<ColorSpace> ProcessColorSeparator::reducedSpace(DeviceNColorSpace& source,
                                                                const std::vector<size_t>& kept) {
    VYT_TRY {
        const std::vector<std::string>& names = source.GetColorantNames();
        std::vector<std::string> keptNames;
        std::string key;
        for (size_t index : kept) {
            keptNames.push_back(names[index]);
            // NUL between names: "ab" + "c" and "a" + "bc" are other sets.
            key += foldCase(names[index]);
            key += '\0';
        }
        auto found = deviceNCache.find(key);
        if (found != deviceNCache.end())
            return found->second;
        ColorManager& manager = colorManager();
        // A kept colorant the manager has no Separation for (a process
        // colorant of the DeviceN, say) gets one from the source's colour at
        // that colorant's full tint.
        for (size_t index : kept) {
            if (manager.GetSeparationColorSpace(names[index], false))
                continue;
            // Without a default CMYK profile the device space serves.
            std::shared_ptr<ColorSpace> cmyk = manager.GetColorSpace("DefaultCMYK", true);
            if (!cmyk)
                cmyk = manager.GetColorSpace("DeviceCMYK", false);
            ColorInstance full(std::static_pointer_cast<ColorSpace>(source.shared_from_this()));
            std::vector<float> tints(names.size(), 0.0f);
            tints[index] = 1.0f;
            full.SetComponents(tints);
            manager.AddColorSpace(SeparationColorSpace::Create(names[index], manager.SimplifyColor(full, cmyk)));
        }
        std::string id;
        manager.GetOrCreateDeviceNColorSpace(keptNames, id);
        std::shared_ptr<ColorSpace> reduced = manager.GetColorSpace(id, true);
        deviceNCache[key] = reduced;
        return reduced;
    }
    VYT_CATCH
}

ColorInstance ProcessColorSeparator::processColor(const ColorInstance& color) {
    VYT_TRY {
        getTargetColorSpace();
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return color;
        const std::vector<float>& components = color.GetValue().components;
        switch (space->GetType()) {
        case ColorSpace::Type::Separation:
            return isKept(static_cast<const SeparationColorSpace&>(*space).GetColorantName()) ? color : removalColor();
        case ColorSpace::Type::DesignNamed:
            return isKept(static_cast<const DesignNamedColorSpace&>(*space).GetName()) ? color : removalColor();
        case ColorSpace::Type::DeviceN: {
            auto& deviceN = static_cast<DeviceNColorSpace&>(*space);
            bool changed = false;
            const std::vector<size_t> kept = paintingKept(deviceN.GetColorantNames(), changed);
            if (!changed)
                return color;
            if (kept.empty())
                return removalColor();
            std::vector<float> values;
            for (size_t index : kept)
                values.push_back(index < components.size() ? components[index] : 0.0f);
            ColorInstance reduced(reducedSpace(deviceN, kept));
            reduced.SetComponents(values);
            return reduced;
        }
        case ColorSpace::Type::Indexed: {
            const int index = components.empty() ? 0 : int(components[0]);
            return processColor(static_cast<IndexedColorSpace&>(*space).GetColor(index));
        }
        default:
            return color;
        }
    }
    VYT_CATCH
}

bool ProcessColorSeparator::whiteBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        const int bits = source.GetBitsPerComponent();
        const int components = source.GetColorSpace() ? source.GetColorSpace()->GetComponentsNumber() : 0;
        const uint64_t pixels = bits > 0 && components > 0
                                    ? uint64_t(source.GetSamples().size()) * 8 / unsigned(bits) / unsigned(components)
                                    : 0;
        target.SetColorSpace(getTargetColorSpace());
        std::vector<uint8_t> white(size_t((pixels * unsigned(target.GetBitsPerComponent()) + 7) / 8), 0xFF);
        target.SwapSamples(white);
        return true;
    }
    VYT_CATCH
}

bool ProcessColorSeparator::processIndexedBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        auto& indexed = static_cast<IndexedColorSpace&>(*source.GetColorSpace());
        const std::shared_ptr<ColorSpace>& base = indexed.GetBaseColorSpace();
        if (!base || base->GetFamily() != ColorSpace::Family::Special)
            return false;
        const ColorInstance first = indexed.GetColor(0);
        const ColorInstance r0 = processColor(first);
        if (r0 == first)
            return false;
        if (r0.IsEmpty() || r0 == whiteColor)
            return whiteBlock(source, target);
        const std::string id = indexed.GetGlobalResourceID();
        auto found = indexedCache.find(id);
        std::shared_ptr<ColorSpace> rebuilt;
        if (found != indexedCache.end()) {
            rebuilt = found->second;
        } else {
            std::shared_ptr<IndexedColorSpace> made = IndexedColorSpace::Create();
            made->SetBaseColorSpace(r0.GetColorSpace());
            std::vector<ColorInstance> table;
            for (const ColorInstance& entry : indexed.GetColorTable())
                table.push_back(processColor(entry));
            made->SetColorTable(table);
            rebuilt = made;
            if (!colorManager().AddColorSpace(made)) {
                if (std::shared_ptr<ColorSpace> known = colorManager().GetColorSpace(made->GetGlobalResourceID()))
                    rebuilt = known;
            }
            indexedCache[id] = rebuilt;
        }
        target.SetColorSpace(rebuilt);
        target.SetBitsPerComponent(source.GetBitsPerComponent());
        target.SetDecode(source.GetDecode());
        std::vector<uint8_t> samples(source.GetSamples());
        target.SwapSamples(samples);
        return true;
    }
    VYT_CATCH
}

bool ProcessColorSeparator::processDeviceNBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        auto& deviceN = static_cast<DeviceNColorSpace&>(*source.GetColorSpace());
        const std::vector<std::string>& names = deviceN.GetColorantNames();
        bool changed = false;
        const std::vector<size_t> kept = paintingKept(names, changed);
        if (!changed)
            return false;
        if (kept.empty())
            return whiteBlock(source, target);
        target.SetColorSpace(reducedSpace(deviceN, kept));
        const unsigned bits = unsigned(source.GetBitsPerComponent());
        target.SetBitsPerComponent(int(bits));
        const std::vector<float>& decode = source.GetDecode();
        std::vector<float> keptDecode;
        for (size_t index : kept) {
            if (2 * index + 1 < decode.size()) {
                keptDecode.push_back(decode[2 * index]);
                keptDecode.push_back(decode[2 * index + 1]);
            }
        }
        target.SetDecode(keptDecode);

        const size_t components = names.size();
        const uint8_t* in = source.GetSamples().data();
        const uint64_t pixels = bits > 0 ? uint64_t(source.GetSamples().size()) * 8 / bits / components : 0;
        std::vector<uint8_t> out;
        if (bits == 8 || bits == 16) {
            const size_t width = bits / 8;
            out.resize(size_t(pixels * kept.size() * width));
            uint8_t* to = out.data();
            for (uint64_t p = 0; p < pixels; ++p, in += components * width)
                for (size_t index : kept)
                    for (size_t b = 0; b < width; ++b)
                        *to++ = in[index * width + b];
        } else {
            // Narrow samples bit for bit, packed without row padding.
            out.assign(size_t((pixels * kept.size() * bits + 7) / 8), 0);
            uint64_t at = 0;
            for (uint64_t p = 0; p < pixels; ++p) {
                for (size_t index : kept) {
                    const uint64_t from = (p * components + index) * bits;
                    for (unsigned b = 0; b < bits; ++b, ++at)
                        if (in[(from + b) / 8] >> (7 - (from + b) % 8) & 1u)
                            out[size_t(at / 8)] |= uint8_t(0x80u >> (at % 8));
                }
            }
        }
        target.SwapSamples(out);
        return true;
    }
    VYT_CATCH
}

bool ProcessColorSeparator::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = source.GetColorSpace();
        if (!space)
            return false;
        switch (space->GetType()) {
        case ColorSpace::Type::Separation:
            if (isKept(static_cast<const SeparationColorSpace&>(*space).GetColorantName()))
                return false;
            return whiteBlock(source, target);
        case ColorSpace::Type::DesignNamed:
            if (isKept(static_cast<const DesignNamedColorSpace&>(*space).GetName()))
                return false;
            return whiteBlock(source, target);
        case ColorSpace::Type::Indexed:
            return processIndexedBlock(source, target);
        case ColorSpace::Type::DeviceN:
            return processDeviceNBlock(source, target);
        default:
            return false;
        }
    }
    VYT_CATCH
}

bool ProcessColorSeparator::removesEveryColorantOf(const ColorSpace* colorSpace) {
    VYT_TRY {
        if (!colorSpace)
            return false;
        switch (colorSpace->GetType()) {
        case ColorSpace::Type::Separation:
            return !isKept(static_cast<const SeparationColorSpace*>(colorSpace)->GetColorantName());
        case ColorSpace::Type::DesignNamed:
            return !isKept(static_cast<const DesignNamedColorSpace*>(colorSpace)->GetName());
        case ColorSpace::Type::DeviceN: {
            bool changed = false;
            return paintingKept(static_cast<const DeviceNColorSpace*>(colorSpace)->GetColorantNames(), changed)
                       .empty() &&
                   changed;
        }
        case ColorSpace::Type::Indexed: {
            // The table is built on first use, which changes no content.
            auto& indexed = const_cast<IndexedColorSpace&>(static_cast<const IndexedColorSpace&>(*colorSpace));
            const std::vector<ColorInstance>& table = indexed.GetColorTable();
            return !table.empty() && std::all_of(table.begin(), table.end(), [this](const ColorInstance& entry) {
                return removesEveryColorant(entry);
            });
        }
        default:
            return false;
        }
    }
    VYT_CATCH
}

bool ProcessColorSeparator::removesEveryColorant(const ColorInstance& color) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return false;
        switch (space->GetType()) {
        case ColorSpace::Type::Indexed: {
            const std::vector<float>& components = color.GetValue().components;
            return removesEveryColorant(
                static_cast<IndexedColorSpace&>(*space).GetColor(components.empty() ? 0 : int(components[0])));
        }
        case ColorSpace::Type::Pattern: {
            const Shading* shading = patternShading(color);
            return shading && removesEveryColorantOf(shading->GetColorSpace().get());
        }
        default:
            return removesEveryColorantOf(space.get());
        }
    }
    VYT_CATCH
}

void ProcessColorSeparator::Process(ShadingFill& object) {
    VYT_TRY {
        const std::shared_ptr<Shading> shading = object.GetShading();
        if (shading && groupOverprints() && removesEveryColorantOf(shading->GetColorSpace().get())) {
            hideCurrentObject();
            return;
        }
        BaseObjectsColorProcessor::Process(object);
    }
    VYT_CATCH
}

bool ProcessColorSeparator::processPathStyle(PathStyle& style) {
    VYT_TRY {
        bool changed = false;
        if (style.fillOverprint && removesEveryColorant(style.fillColor)) {
            leavePlateBeneath(style.fillColor, style.fillAlpha, style.alphaIsShape);
            changed = true;
        }
        if (style.strokeOverprint && removesEveryColorant(style.strokeColor)) {
            leavePlateBeneath(style.strokeColor, style.strokeAlpha, style.alphaIsShape);
            changed = true;
        }
        return BaseObjectsColorProcessor::processPathStyle(style) || changed;
    }
    VYT_CATCH
}

std::shared_ptr<RasterImage> ProcessColorSeparator::processRaster(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = raster->GetDescriptor().colorSpace;
        if (!needToProcess(space.get()))
            return raster;
        if (raster->GetPathStyle().fillOverprint && removesEveryColorantOf(space.get())) {
            hideCurrentObject();
            return raster;
        }
        return BaseObjectsColorProcessor::processRaster(raster);
    }
    VYT_CATCH
}

std::shared_ptr<Shading> ProcessColorSeparator::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        if (!needToProcess(shading->GetColorSpace().get()))
            return shading;
        return BaseObjectsColorProcessor::processShading(shading);
    }
    VYT_CATCH
}

} // namespace ZRN
