/*
 * Recolours grey content along one of two routes, chosen by isSingleComponent. A one-component
 * target keeps the samples and changes only the colour space and the decode pairs, which
 * tintDecode computes for rasters, meshes and sampled functions alike. A target of several
 * components needs new samples, so the work goes to the base class or convertSampledFunction, and
 * processColorBlock supplies the pixel conversion. Plain colours go through processColor, which
 * serves both cases.
 */
#include "imaging/Processor/SpotColorizer.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Shadings/MeshShading.h"
#include "imaging/Objects/Functions/SampledFunction.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/GrayColorizing.h"

#include <algorithm>

namespace ZRN {

namespace {

const char* const kMessage = "Invalid color space to spot colorize: %s";

// A colour without components reads as 0, black, and so gets full ink. Clamping keeps the ink
// factor 1 - g within 0 to 1.
float grayOf(const ColorInstance& color) {
    const std::vector<float>& components = color.GetValue().components;
    return components.empty() ? 0.0f : std::min(1.0f, std::max(0.0f, components[0]));
}

} // namespace

// tintFactor matters only on the one-component route; processColor and processColorBlock scale the
// components of targetColor instead.
SpotColorizer::SpotColorizer(const ColorInstance& color, const std::shared_ptr<Design>& design,
                             const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager),
      targetColor(color),
      tintFactor(color.GetValue().components.empty() ? 0.0f : color.GetValue().components[0]),
      targetColorSpace(color.GetColorSpace()) {}

SpotColorizer::~SpotColorizer() = default;

const std::shared_ptr<ColorSpace>& SpotColorizer::getTargetColorSpace() {
    return targetColorSpace;
}

// A null target space counts as one component, so the space is not dereferenced here.
bool SpotColorizer::isSingleComponent() const {
    return !targetColorSpace || targetColorSpace->GetComponentsNumber() == 1;
}

// With a tint of 0.8, [0 1] becomes [0.8 0]: the lowest sample, black, now decodes to 0.8 and the
// highest to no ink. An inverted [1 0] becomes [0 0.8]. Values after the first pair are ignored.
std::vector<float> SpotColorizer::tintDecode(const std::vector<float>& grayDecode) const {
    const float d0 = grayDecode.size() >= 2 ? grayDecode[0] : 0.0f;
    const float d1 = grayDecode.size() >= 2 ? grayDecode[1] : 1.0f;
    return {(1.0f - d0) * tintFactor, (1.0f - d1) * tintFactor};
}

// Scales a copy of the target's components, so targetColor stays intact for the next call. Grey
// 0.25 leaves 0.75 ink, which turns a target of (0.4, 1) into (0.3, 0.75).
ColorInstance SpotColorizer::processColor(const ColorInstance& color) {
    VYT_TRY {
        if (color.IsEmpty() || !targetColorSpace)
            return color;
        const float ink = 1.0f - grayOf(color);
        std::vector<float> components = targetColor.GetValue().components;
        for (float& component : components)
            component *= ink;
        ColorInstance result(targetColorSpace);
        result.SetComponents(std::move(components));
        return result;
    }
    VYT_CATCH
}

bool SpotColorizer::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        if (isSingleComponent())
            return false;
        const std::vector<float>& components = targetColor.GetValue().components;
        return colorizeGrayBlock(source, target, [&components](float x, float* out) {
            // Writes one float for each component of the target colour, so out needs room for that
            // many.
            for (size_t c = 0; c < components.size(); ++c)
                out[c] = components[c] * (1.0f - x);
        });
    }
    VYT_CATCH
}

// The new space and decode go onto a clone, so the raster passed in stays grey for its other
// users.
std::shared_ptr<RasterImage> SpotColorizer::processRaster(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = raster->GetDescriptor().colorSpace;
        if (!space || !targetColorSpace)
            return raster;
        checkGrayColorSpace(*space, kMessage);
        if (space->GetGlobalResourceID() == targetColorSpace->GetGlobalResourceID())
            return raster;
        if (!isSingleComponent())
            return BaseObjectsColorProcessor::processRaster(raster);
        auto copy = BaseObject::CloneAs<RasterImage>(*raster, true);
        copy->SetColorSpace(targetColorSpace);
        copy->SetDecode(tintDecode(raster->GetDecode()));
        return copy;
    }
    VYT_CATCH
}

std::shared_ptr<Shading> SpotColorizer::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = shading->GetColorSpace();
        if (!space || !targetColorSpace)
            return shading;
        checkGrayColorSpace(*space, kMessage);
        if (space->GetGlobalResourceID() == targetColorSpace->GetGlobalResourceID()) {
            // Records the shading as its own result, under the same map that holds converted
            // shadings.
            shadingMap[shading->GetGlobalResourceID()] = shading;
            return shading;
        }
        return BaseObjectsColorProcessor::processShading(shading);
    }
    VYT_CATCH
}

// Decode holds the x pair, the y pair, then the grey pair. Padding to four values keeps begin() +
// 4 valid; with no full grey pair after them, tintDecode assumes [0 1]. At tint 0.6, [0 100 0 50 0
// 1] becomes [0 100 0 50 0.6 0].
std::shared_ptr<Shading> SpotColorizer::processMesh(const std::shared_ptr<MeshShading>& mesh) {
    VYT_TRY {
        if (!isSingleComponent())
            return BaseObjectsColorProcessor::processMesh(mesh);
        // The x and y ranges stay; the grey range becomes a tint range.
        std::vector<float> decode = mesh->GetDecode();
        decode.resize(std::max<size_t>(decode.size(), 4), 0.0f);
        const std::vector<float> gray(decode.begin() + 4, decode.end());
        const std::vector<float> tints = tintDecode(gray);
        decode.resize(4);
        decode.insert(decode.end(), tints.begin(), tints.end());
        auto copy = BaseObject::CloneAs<MeshShading>(*mesh, true);
        copy->SetColorSpace(targetColorSpace);
        copy->SetDecode(decode);
        return copy;
    }
    VYT_CATCH
}

// Without a decode array the samples span the function's range, so the range is mapped in its
// place. The result always gets an explicit decode, because its new range no longer describes how
// samples map to values.
std::shared_ptr<Function> SpotColorizer::processSampledFunction(const std::shared_ptr<SampledFunction>& function,
                                                                const std::shared_ptr<ColorSpace>& colorSpace) {
    VYT_TRY {
        if (!isSingleComponent())
            return convertSampledFunction(function, colorSpace);
        const std::vector<float>& own = function->GetDecode().empty() ? function->GetRange() : function->GetDecode();
        auto copy = BaseObject::CloneAs<SampledFunction>(*function, true);
        copy->SetDecode(tintDecode(own));
        // The outputs are tints now, whatever the grey range was.
        copy->SetRange({0.0f, 1.0f});
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
