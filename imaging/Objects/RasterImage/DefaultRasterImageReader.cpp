/*
 * Reads image files through the image library, either in full or as a description without decoding
 * the pixels. Both ways load the whole stream into memory, let checkRasterFormat refuse formats
 * outside a fixed list, and only then hand the bytes to a coder. A full read pings the image first
 * to check its size, then decodes and converts it. Black and white images become stencil masks in
 * both ways and are given a black fill.
 */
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
#include <set>
#include <string>
#include <vector>

namespace ZRN {

namespace {

// Reads from the first byte, wherever the stream stood. The flags are cleared first because a
// failure left by an earlier reader would make the seeks fail. A stream that cannot tell its size
// gives -1 and ends up reported as empty.
std::vector<char> readAll(std::istream& stream) {
    stream.clear();
    stream.seekg(0, std::ios::end);
    std::streamoff size = stream.tellg();
    stream.seekg(0);
    std::vector<char> bytes;
    if (size > 0) {
        bytes.resize(static_cast<size_t>(size));
        stream.read(bytes.data(), size);
        // A short read leaves fewer bytes than were asked for; the unused tail is cut off so that
        // it is not taken for image data.
        bytes.resize(static_cast<size_t>(stream.gcount()));
    }
    // Clears the end and failure flags of a short read, so the caller can go on using the stream.
    stream.clear();
    if (bytes.empty())
        VYT_THROW("Empty image file");
    return bytes;
}

// The library's name for the format of the bytes, told by their first bytes
// only (no coder runs); empty when it knows none.
std::string formatOf(const std::vector<char>& bytes) {
    MagickCore::ImageInfo* info = MagickCore::AcquireImageInfo();
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::SetImageInfoBlob(info, bytes.data(), bytes.size());
    MagickCore::SetImageInfo(info, 0, exception);
    // Copied into a string now, because the name lies inside info, which is destroyed below.
    std::string format = info->magick;
    MagickCore::DestroyExceptionInfo(exception);
    // The blob stays the caller's.
    MagickCore::SetImageInfoBlob(info, nullptr, 0);
    MagickCore::DestroyImageInfo(info);
    return format;
}

// Input files come from outside: only coders of raster formats may see them.
// The library's drawing, scripting, vector and document coders (SVG, MVG,
// MSL, PostScript, PDF, TEXT and the like) would run programs, read other
// files or interpret commands.
void checkRasterFormat(const std::vector<char>& bytes) {
    static const std::set<std::string> raster = {
        "BMP", "BMP2", "BMP3", "CUR", "DCX", "DDS", "DIB", "DPX", "FITS", "GIF", "GIF87", "HDR", "ICO", "J2C",
        "J2K", "JNG", "JP2", "JPC", "JPEG", "JPG", "JPX", "MIFF", "MNG", "PAM", "PBM", "PCX",
        "PFM", "PGM", "PNG", "PNG00", "PNG24", "PNG32", "PNG48", "PNG64", "PNG8", "PNM", "PPM", "PSD",
        "PTIF", "SGI", "SUN", "TGA", "TIF", "TIFF", "TIFF64", "VIFF", "WBMP", "WEBP", "XBM", "XCF", "XPM", "XWD"};
    const std::string format = formatOf(bytes);
    // The set lists what is allowed, so a format new to the library stays refused until it is
    // added here. An empty name is not in the set and is refused as well.
    if (raster.count(format) == 0)
        VYT_THROW("Not a raster image file (%s)", format.empty() ? "unknown format" : format.c_str());
}

// The first frame, pinged or read. A library warning keeps the image unless
// it says the image is corrupt.
void load(Magick::Image& image, const std::vector<char>& bytes, bool ping) {
    // Has to come before ping and read, since both run the coder of the detected format.
    checkRasterFormat(bytes);
    image.subImage(0);
    image.subRange(1);
    Magick::Blob blob(bytes.data(), bytes.size());
    try {
        if (ping)
            image.ping(blob);
        else
            image.read(blob);
    } catch (const Magick::WarningCorruptImage&) {
        // This handler must stand before the one for Warning, its base class, which would
        // otherwise catch corrupt images too. Library errors are not caught here and go to the
        // caller.
        throw;
    } catch (const Magick::Warning& warning) {
        LOG_TRACE("Image library warning: %s", warning.what());
        // A warning that left no width or height means there is no image to keep.
        if (image.columns() == 0 || image.rows() == 0)
            throw;
    }
}

// A grey image of black and white pixels only, as `identify` tells it (the
// coder itself may call it grey).
bool isBilevel(const Magick::Image& image) {
    // An image with an alpha channel is not treated as a stencil, whatever its colours.
    if (image.matte())
        return false;
    if (image.type() == Magick::BilevelType)
        return true;
    if (image.type() != Magick::GrayscaleType)
        return false;
    // Reached only for images the library calls grey, so colour images are spared this closer
    // look.
    MagickCore::ExceptionInfo* exception = MagickCore::AcquireExceptionInfo();
    MagickCore::ImageType type = MagickCore::IdentifyImageType(image.constImage(), exception);
    MagickCore::DestroyExceptionInfo(exception);
    return type == MagickCore::BilevelType;
}

// An empty fill colour paints nothing, so a stencil needs one to show. A single component is
// passed, so the mask's colour space must have exactly one; images that are not masks are left
// alone.
void setBlackFill(RasterImage& image) {
    const RasterImageDescriptor& descriptor = image.GetDescriptor();
    if (descriptor.imageMask && descriptor.colorSpace) {
        const float black = 0.f;
        image.GetPathStyle().fillColor = ColorInstance(descriptor.colorSpace, &black);
    }
}

} // namespace

// Claims no stream by its signature; the format is determined by the library when the bytes are
// loaded.
bool DefaultRasterImageReader::_CheckSignature(std::istream&) {
    return false;
}

// The pinged image lives in a scope of its own and is gone before the decoding starts. Its pixel
// count is multiplied in 64 bits: 70000 x 70000 is 4,900,000,000, more than 32 bits can hold. The
// file's bytes are released once decoded, so they do not take up memory during the conversion. The
// last two parameters are not used.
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
            // An attribute the file lacks comes back empty and gets no entry; without any entry
            // the image's metadata is not set at all.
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

// Fills a descriptor from the pinged header and creates the image from it, with a decode array but
// without handing over any pixels. The colour space and the number of decode pairs have to agree:
// one pair for each component.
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
            // Resolutions are kept per inch: 118 per centimetre is 299.72, which rounds to 300.
            if (magick.resolutionUnits() == Magick::PixelsPerCentimeterResolution)
                resolution *= 2.54;
            // Values below 1, from 1,000,000 up, or not a number become 72. The upper bound also
            // keeps the cast within the range of int32_t.
            return resolution >= 1.0 && resolution < 1e6 ? static_cast<int32_t>(resolution + 0.5) : 72;
        };
        descriptor.xResolution = dpi(magick.xResolution());
        descriptor.yResolution = dpi(magick.yResolution());
        descriptor.bitsPerComponent = 8;
        std::vector<float> decode;
        switch (isBilevel(magick) ? Magick::BilevelType : magick.type()) {
        // The decode array is reversed: sample 0 becomes 1 and sample 1 becomes 0. A grey image
        // that isBilevel recognises comes here too, in line with the full read.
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
        // Palette images are described by the colours their entries stand for, so they get three
        // components and not an index.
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
        // Types without a case, CMYK with alpha among them, are refused, as no colour space or
        // decode array has been chosen for them.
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
