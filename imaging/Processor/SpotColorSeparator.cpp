#include "imaging/Processor/SpotColorSeparator.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/ColorManagement/ColorSpaces/SeparationColorSpace.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/Design/DesignPage.h"
#include "imaging/Objects/Functions/SampledFunction.h"

#include <utility>

namespace ZRN {

namespace {

std::vector<float> swappedPairs(std::vector<float> values, size_t from = 0) {
    for (size_t i = from; i + 1 < values.size(); i += 2)
        std::swap(values[i], values[i + 1]);
    return values;
}

} // namespace

SpotColorSeparator::SpotColorSeparator(const std::string& colorantName, bool whiteForOthers,
                                       const std::shared_ptr<Design>& design,
                                       const std::shared_ptr<ColorManager>& colorManager)
    : SpotColorSeparator(std::vector<std::string>{colorantName}, whiteForOthers, design, colorManager) {}

SpotColorSeparator::SpotColorSeparator(const std::vector<std::string>& colorantNames, bool whiteForOthers,
                                       const std::shared_ptr<Design>& design,
                                       const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager),
      colorantNames(colorantNames),
      m_selected(colorantNames.begin(), colorantNames.end()),
      whiteForOthers(whiteForOthers) {}

bool SpotColorSeparator::Enter(DesignPage& object) {
    VYT_TRY {
        getTargetColorSpace();
        return Enter(static_cast<BaseObject&>(object));
    }
    VYT_CATCH
}

const std::shared_ptr<ColorSpace>& SpotColorSeparator::getTargetColorSpace() {
    VYT_TRY {
        if (!targetColorSpace) {
            std::shared_ptr<ColorSpace> gray = colorManager().GetColorSpace("DeviceGray", false);
            if (!gray)
                VYT_THROW("Can't find DeviceGray");
            targetColorSpace = gray;
            whiteColor = ColorInstance(targetColorSpace);
            whiteColor.SetComponents(std::vector<float>{1.0f});
            greyColor = ColorInstance(targetColorSpace);
        }
        return targetColorSpace;
    }
    VYT_CATCH
}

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
        default:
            return false;
        }
    }
    VYT_CATCH
}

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

ColorInstance SpotColorSeparator::processColor(const ColorInstance& color) {
    VYT_TRY {
        getTargetColorSpace();
        const std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return color;
        const std::vector<float>& components = color.GetValue().components;
        if (isTargetColorSpace(space.get()))
            return greyOf(1.0f - (components.empty() ? 0.0f : components[0]));
        switch (space->GetType()) {
        case ColorSpace::Type::DesignNamed:
            return processColor(static_cast<const DesignNamedColorSpace&>(*space).GetTintedColor(components));
        default:
            return otherColor(color);
        }
    }
    VYT_CATCH
}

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
                for (uint8_t& byte : samples)
                    byte = uint8_t(255 - byte);
                target.SetBitsPerComponent(source.GetBitsPerComponent());
                target.SwapSamples(samples);
                return true;
            }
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

std::shared_ptr<Function> SpotColorSeparator::processSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                                     const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        const std::vector<float>& own = function->GetDecode().empty() ? function->GetRange() : function->GetDecode();
        if (isTargetColorSpace(colorSpace.get())) {
            auto copy = BaseObject::CloneAs<SampledFunction>(*function, true);
            copy->SetDecode(swappedPairs(own));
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

std::shared_ptr<Shading> SpotColorSeparator::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = shading->GetColorSpace();
        if (!space || whiteForOthers || isTargetCompatibleColorSpace(space.get()))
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

std::shared_ptr<Shading> SpotColorSeparator::processMesh(const std::shared_ptr<MeshShading>& mesh) {
    VYT_TRY {
        if (!isTargetColorSpace(mesh->GetColorSpace().get()))
            return BaseObjectsColorProcessor::processMesh(mesh);
        auto copy = BaseObject::CloneAs<MeshShading>(*mesh, true);
        copy->SetColorSpace(getTargetColorSpace());
        copy->SetDecode(swappedPairs(mesh->GetDecode(), 4));
        std::shared_ptr<Shading> result = copy;
        if (!colorManager().AddShading(copy)) {
            std::shared_ptr<Shading> existing = colorManager().GetShading(copy->GetGlobalResourceID());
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
