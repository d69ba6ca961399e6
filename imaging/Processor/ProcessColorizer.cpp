/*
 * Recolours grey content by tinting one fixed colour. Single colours go through processColor and
 * packed samples through processColorBlock; both apply the tint 1 - grey to a copy of the target
 * colour. The raster and shading overrides act as gates: they check the source space and leave the
 * conversion to the base class. Without a target space nothing is recoloured.
 */
#include "imaging/Processor/ProcessColorizer.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Processor/GrayColorizing.h"

#include <algorithm>

namespace ZRN {

namespace {

const char* const kMessage = "Invalid color space to process colorize: %s";

} // namespace

ProcessColorizer::ProcessColorizer(const ColorInstance& color, const std::shared_ptr<Design>& design,
                                   const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager), targetColor(color), targetColorSpace(color.GetColorSpace()) {}

ProcessColorizer::~ProcessColorizer() = default;

const std::shared_ptr<ColorSpace>& ProcessColorizer::getTargetColorSpace() {
    return targetColorSpace;
}

// The clamp keeps the tint within 0 to 1: grey 0.25 gives the tint 0.75, and a stray 1.3 counts as
// 1 and gives 0. A colour with no components is read as 0, black, and so takes the full tint.
ColorInstance ProcessColorizer::processColor(const ColorInstance& color) {
    VYT_TRY {
        if (color.IsEmpty() || !targetColorSpace)
            return color;
        const std::vector<float>& components = color.GetValue().components;
        const float gray = components.empty() ? 0.0f : std::min(1.0f, std::max(0.0f, components[0]));
        ColorInstance result(targetColor);
        result.ApplyTint(1.0f - gray);
        return result;
    }
    VYT_CATCH
}

// The size check protects the copy in the lambda, which reads count components from the target
// colour; false means that no block was converted.
bool ProcessColorizer::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        if (!targetColorSpace)
            return false;
        const std::vector<float>& components = targetColor.GetValue().components;
        const size_t count = size_t(targetColorSpace->GetComponentsNumber());
        if (components.size() < count)
            return false;
        const ColorSpace& space = *targetColorSpace;
        return colorizeGrayBlock(source, target, [&](float x, float* out) {
            // The tint is applied in place, so out has to be refilled with the full colour for
            // each sample.
            std::copy(components.begin(), components.begin() + std::ptrdiff_t(count), out);
            space.ApplyTint(1.0f - x, out, 1);
        });
    }
    VYT_CATCH
}

// The space is checked before the base class runs, so a raster outside the grey space is refused
// before its samples are converted.
std::shared_ptr<RasterImage> ProcessColorizer::processRaster(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = raster->GetDescriptor().colorSpace;
        if (!space || !targetColorSpace)
            return raster;
        checkGrayColorSpace(*space, kMessage);
        return BaseObjectsColorProcessor::processRaster(raster);
    }
    VYT_CATCH
}

std::shared_ptr<Shading> ProcessColorizer::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = shading->GetColorSpace();
        if (!space || !targetColorSpace)
            return shading;
        checkGrayColorSpace(*space, kMessage);
        return BaseObjectsColorProcessor::processShading(shading);
    }
    VYT_CATCH
}

} // namespace ZRN
