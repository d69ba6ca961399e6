#include "imaging/Objects/RasterImage/DefaultRasterImageReader.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/MagickLibrary.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"

#include <Magick++.h>

#include <iterator>
#include <map>
#include <vector>

namespace ZRN {

namespace {

std::vector<char> readAll(std::istream& stream) {
    stream.clear();
    stream.seekg(0, std::ios::end);
    std::streamoff size = stream.tellg();
    stream.seekg(0);
    std::vector<char> bytes;
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        stream.read(bytes.data(), size);
        bytes.resize(static_cast<size_t>(stream.gcount()));
    }
    stream.clear();
    if (bytes.empty())
        VYT_THROW("Empty image file");
    return bytes;
}

// The first frame, pinged or read. A library warning keeps the image unless
// it says the image is corrupt.
void load(Magick::Image& image, const std::vector<char>& bytes, bool ping) {
    image.subImage(0);
    image.subRange(1);
    Magick::Blob blob(bytes.data(), bytes.size());
    try {
        if (ping)
            image.ping(blob);
        else
            image.read(blob);
    } catch (const Magick::WarningCorruptImage&) {
        throw;
    } catch (const Magick::Warning& warning) {
        LOG_TRACE("Image library warning: %s", warning.what());
        if (image.columns() == 0 || image.rows() == 0)
            throw;
    }
}

// A grey image of black and white pixels only, as `identify` tells it (the
// coder itself may call it grey).
bool isBilevel(const Magick::Image& image) {
    if (image.matte())
        return false;
    if (image.type() == Magick::BilevelType)
        return true;
    if (image.type() != Magick::GrayscaleType)
        return false;
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::ImageType type = MagickCore::IdentifyImageType(image.constImage(), exception);
    MagickCore::DestroyExceptionInfo(exception);
    return type == MagickCore::BilevelType;
}

void setBlackFill(RasterImage& image) {
    const RasterImageDescriptor& descriptor = image.GetDescriptor();
    if (descriptor.imageMask && descriptor.colorSpace) {
        const float black = 0.f;
        image.GetPathStyle().fillColor = ColorInstance(descriptor.colorSpace, &black);
    }
}

} // namespace

bool DefaultRasterImageReader::_CheckSignature(std::istream&) {
    return false;
}

std::shared_ptr<RasterImage> DefaultRasterImageReader::_ReadStream(std::istream& stream, int32_t, bool) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = lockColorManager();
        MagickLibrary::Initialize();
        std::vector<char> bytes = readAll(stream);
        {
            // The size known before decoding is checked before the library
            // allocates for it.
            Magick::Image pinged;
            load(pinged, bytes, true);
            RasterImageDescriptor::CheckBufferSize(uint64_t(pinged.columns()) * pinged.rows());
        }
        Magick::Image magick;
        load(magick, bytes, false);
        std::vector<char>().swap(bytes);

        std::map<std::string, std::string> metadata;
        const std::pair<const char*, const char*> keys[] = {
            {"EXIF:Model", "camera"}, {"EXIF:DateTime", "dateTaken"}, {"EXIF:Orientation", "orientation"}};
        for (const auto& key : keys) {
            std::string value = magick.attribute(key.first);
            if (!value.empty())
                metadata[key.second] = value;
        }
        // Coders may call a one-bit image grey (PNG does): it is a stencil.
        if (isBilevel(magick))
            magick.type(Magick::BilevelType);
        RasterImageProcessor processor(*manager);
        std::shared_ptr<RasterImage> image = processor.CreateFromMagick(magick);
        if (!metadata.empty())
            image->SetMetadata(metadata);
        setBlackFill(*image);
        return image;
    }
    VYT_CATCH
}

std::shared_ptr<RasterImage> DefaultRasterImageReader::_PeekStream(std::istream& stream, int32_t) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = lockColorManager();
        MagickLibrary::Initialize();
        std::vector<char> bytes = readAll(stream);
        Magick::Image magick;
        load(magick, bytes, true);

        RasterImageDescriptor descriptor;
        descriptor.width = static_cast<int32_t>(magick.baseColumns());
        descriptor.height = static_cast<int32_t>(magick.baseRows());
        auto dpi = [&](double resolution) {
            if (magick.resolutionUnits() == Magick::PixelsPerCentimeterResolution)
                resolution *= 2.54;
            return resolution >= 1.0 && resolution < 1e6 ? static_cast<int32_t>(resolution + 0.5) : 72;
        };
        descriptor.xResolution = dpi(magick.xResolution());
        descriptor.yResolution = dpi(magick.yResolution());
        descriptor.bitsPerComponent = 8;
        std::vector<float> decode;
        switch (isBilevel(magick) ? Magick::BilevelType : magick.type()) {
        case Magick::BilevelType:
            descriptor.colorSpace = manager->GetColorSpace("DeviceGray", false);
            descriptor.bitsPerComponent = 1;
            descriptor.imageMask = true;
            decode = {1, 0};
            break;
        case Magick::GrayscaleType:
        case Magick::GrayscaleMatteType:
            descriptor.colorSpace = manager->GetColorSpace("DeviceGray", false);
            decode = {0, 1};
            break;
        case Magick::PaletteType:
        case Magick::PaletteMatteType:
        case Magick::TrueColorType:
        case Magick::TrueColorMatteType:
            descriptor.colorSpace = manager->GetColorSpace("DeviceRGB", false);
            decode = {0, 1, 0, 1, 0, 1};
            break;
        case Magick::ColorSeparationType:
            descriptor.colorSpace = manager->GetColorSpace("DeviceCMYK", false);
            decode = {0, 1, 0, 1, 0, 1, 0, 1};
            break;
        default:
            VYT_THROW("Unsupported Magick colorspace");
        }
        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        image->SetDecode(decode);
        setBlackFill(*image);
        return image;
    }
    VYT_CATCH
}

} // namespace ZRN
