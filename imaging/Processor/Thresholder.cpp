/*
 * Brings colours, sample blocks, shadings and rasters to one grey space, which is looked up once
 * and then shared by all the overrides. Rasters and shadings not in device grey go through the
 * base class, while device grey ones only get the target space set on a copy. Single colours and
 * sample blocks in special or design-named spaces are simplified before the colour convertor sees
 * them. Mode 2 adds a last step for rasters, which packs the grey result into a 1-bit mask.
 */
#include "imaging/Processor/Thresholder.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ByteColorBlock.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaceSimplifier.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/ColorManagement/ICCColorConvertor.h"
#include "imaging/ColorManagement/Shadings/Shading.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"

#include <vector>

namespace ZRN {

namespace {

// An ICC-based grey fails this test although it also has one component, so it is converted rather
// than relabelled. A null space gives false.
bool isDeviceGray(const ColorSpace* space) {
    return space && space->GetType() == ColorSpace::Type::Device && space->GetComponentsNumber() == 1;
}

bool isSimplifiable(const ColorSpace* space) {
    return space &&
           (space->GetFamily() == ColorSpace::Family::Special || space->GetFamily() == ColorSpace::Family::DesignNamed);
}

} // namespace

Thresholder::Thresholder(int mode, const std::shared_ptr<Design>& design,
                         const std::shared_ptr<ColorManager>& colorManager)
    : BaseObjectsColorProcessor(design, colorManager), mode(mode) {}

Thresholder::~Thresholder() = default;

// The lookup waits for the first use, so a missing grey throws here and not in the constructor. A
// failed lookup stores nothing, and the next call tries again.
const std::shared_ptr<ColorSpace>& Thresholder::getTargetColorSpace() {
    VYT_TRY {
        if (!targetColorSpace) {
            std::shared_ptr<ColorSpace> found = colorManager().GetColorSpace("DefaultGray");
            // A space of this name that is not ICC-based counts as not found.
            if (found && found->GetType() == ColorSpace::Type::ICCBased)
                targetColorSpace = found;
            if (!targetColorSpace)
                VYT_THROW("Can't find destination Gray");
        }
        return targetColorSpace;
    }
    VYT_CATCH
}

// Simplifying comes before the grey test, so a special space that reduces to device grey is
// relabelled too. A colour without a space comes back unchanged.
ColorInstance Thresholder::processColor(const ColorInstance& color) {
    VYT_TRY {
        ColorInstance result(color);
        std::shared_ptr<ColorSpace> space = color.GetColorSpace();
        if (!space)
            return result;
        if (isSimplifiable(space.get()))
            result = ColorSpaceSimplifier(colorManager()).Process(result);
        std::shared_ptr<ColorSpace> resultSpace = result.GetColorSpace();
        const std::shared_ptr<ColorSpace>& target = getTargetColorSpace();
        if (isDeviceGray(resultSpace.get())) {
            ColorInstance relabelled(target);
            // The numbers are kept as they are: device grey 0.4 becomes 0.4 in the target space.
            relabelled.SetComponents(result.GetValue().components);
            return relabelled;
        }
        ColorInstance converted;
        colorManager().GetColorConvertor()->Process(converted, result, target);
        return converted;
    }
    VYT_CATCH
}

bool Thresholder::processColorBlock(const ByteColorBlock& source, ByteColorBlock& target) {
    VYT_TRY {
        if (isSimplifiable(source.GetColorSpace().get())) {
            ByteColorBlock simplified(nullptr, 8);
            // When the simplifier returns false, the source block itself goes to the convertor
            // below.
            if (ColorSpaceSimplifier(colorManager()).Process(source, simplified))
                return colorManager().GetColorConvertor()->Process(simplified, target);
        }
        return colorManager().GetColorConvertor()->Process(source, target);
    }
    VYT_CATCH
}

// A null result means nothing had to change, and the caller gets its own raster back. Otherwise it
// gets a new object.
std::shared_ptr<RasterImage> Thresholder::processRaster(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = raster->GetDescriptor().colorSpace;
        std::shared_ptr<RasterImage> result;
        if (!isDeviceGray(space.get())) {
            result = BaseObjectsColorProcessor::processRaster(raster);
            if (mode == 2 && result)
                result = convertGrayRasterToBitmap(result);
        } else {
            const std::shared_ptr<ColorSpace>& target = getTargetColorSpace();
            if (target->GetGlobalResourceID() != space->GetGlobalResourceID()) {
                // The space is set on a clone, so the raster passed in keeps its device grey.
                result = BaseObject::CloneAs<RasterImage>(*raster, true);
                result->SetColorSpace(target);
            }
            if (mode == 2)
                result = convertGrayRasterToBitmap(result ? result : raster);
        }
        return result ? result : raster;
    }
    VYT_CATCH
}

// Both accessors use the same "MONO" format, so the bits written from the grey raster are read
// back in the same packing. The descriptor is a copy, which leaves the source raster's depth and
// mask flag alone.
std::shared_ptr<RasterImage> Thresholder::convertGrayRasterToBitmap(const std::shared_ptr<RasterImage>& raster) {
    VYT_TRY {
        std::vector<uint8_t> bits;
        RasterImageAccessor(*raster, colorManager()).WriteRaster("MONO", bits);
        RasterImageDescriptor descriptor = raster->GetDescriptor();
        descriptor.bitsPerComponent = 1;
        descriptor.imageMask = true;
        std::shared_ptr<RasterImage> bitmap = RasterImage::Create(descriptor);
        RasterImageAccessor(*bitmap, colorManager()).ReadRaster("MONO", bits.data(), bits.size());
        bitmap->SetDecode(raster->GetDecode());
        const float black = 0.0f;
        bitmap->GetPathStyle().fillColor = ColorInstance(getTargetColorSpace(), &black);
        return bitmap;
    }
    VYT_CATCH
}

std::shared_ptr<Shading> Thresholder::processShading(const std::shared_ptr<Shading>& shading) {
    VYT_TRY {
        const std::shared_ptr<ColorSpace>& space = shading->GetColorSpace();
        if (!isDeviceGray(space.get()))
            return BaseObjectsColorProcessor::processShading(shading);
        const std::shared_ptr<ColorSpace>& target = getTargetColorSpace();
        if (target->GetGlobalResourceID() == space->GetGlobalResourceID())
            return shading;
        auto copy = BaseObject::CloneAs<Shading>(*shading, true);
        copy->SetColorSpace(target);
        return copy;
    }
    VYT_CATCH
}

} // namespace ZRN
