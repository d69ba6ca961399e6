/*
 * Converts images to and from Magick++ objects. On the way out, CreateMagick settles on a library
 * type, takes the pixels from RasterImageAccessor as one-bit rows or as bytes in a channel order,
 * and loads them. On the way back, CreateFromMagick maps the library's type to a device colour
 * space, exports the samples at 1 or 8 bits and puts alpha into a soft mask. SetRasterImage keeps
 * a converted image in the object and GetRasterImage turns it back, so it throws until a
 * conversion has succeeded.
 */
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/MagickLibrary.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"

#include <Magick++.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace ZRN {

namespace {

// The library packs "MONO" least significant bit first; our rows are most
// significant bit first. Both mark black with 1.
void reverseBits(uint8_t* bytes, size_t count) {
    // Built once, on the first call, and shared by later ones. Bit 0 moves to bit 7 and so on, so
    // 0x03 becomes 0xC0; applying the table twice restores the byte.
    static const auto table = [] {
        std::array<uint8_t, 256> reversed{};
        for (int i = 0; i < 256; ++i) {
            int r = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (i & (1 << bit))
                    r |= 0x80 >> bit;
            reversed[i] = static_cast<uint8_t>(r);
        }
        return reversed;
    }();
    for (size_t i = 0; i < count; ++i)
        bytes[i] = table[bytes[i]];
}

// Dots per inch from the library's resolution: a unit other than per
// centimetre is per inch, and a missing resolution is 72.
int32_t dotsPerInch(double resolution, Magick::ResolutionType units) {
    // 118.11 per centimetre becomes 299.9994, which the rounding at the end turns into 300.
    if (units == Magick::PixelsPerCentimeterResolution)
        resolution *= 2.54;
    // Written as a negation so that NaN, which fails every comparison, also ends up as 72 along
    // with zero and negative values.
    if (!(resolution >= 1.0))
        return 72;
    // The cap keeps the rounded value within int32_t.
    if (resolution > 1e6)
        resolution = 1e6;
    return static_cast<int32_t>(std::lround(resolution));
}

// Accepts the spaces that CreateFromMagick leaves as they are; an image in another one, such as
// Lab, is converted to sRGB there before its samples are read.
bool isOurColorSpace(Magick::ColorspaceType space) {
    switch (space) {
    case Magick::sRGBColorspace:
    case Magick::RGBColorspace:
    case Magick::GRAYColorspace:
    case Magick::CMYKColorspace:
    case Magick::TransparentColorspace:
    case Magick::UndefinedColorspace:
        return true;
    default:
        return false;
    }
}

// Throws rather than returning null: without a colour space GetDataSize answers 0 at 8 bits, and
// exportBytes would then write into an empty buffer.
std::shared_ptr<ColorSpace> deviceSpace(const ColorManager& colorManager, const char* name) {
    std::shared_ptr<ColorSpace> space = colorManager.GetColorSpace(name, false);
    if (!space)
        VYT_THROW("Can't find color space '%s'", name);
    return space;
}

// The image's channels in `map` order, one byte per sample. Samples deeper
// than 8 bits are cut to 8 as the library's own depth reduction does it
// (value x 255 / 65535, truncated), not rounded as its byte export would.
void exportBytes(Magick::Image& image, const char* map, std::vector<uint8_t>& bytes) {
    // The caller must already have sized bytes to columns x rows x letters in map, since neither
    // path grows it.
    if (image.depth() <= 8) {
        image.write(0, 0, image.columns(), image.rows(), map, Magick::CharPixel, bytes.data());
        return;
    }
    // A band of rows at a time keeps the 16-bit copy small.
    const size_t width = image.columns();
    const size_t channels = std::strlen(map);
    const size_t rowSamples = width * channels;
    // A band holds about a million samples: 2000 RGB pixels are 6000 samples a row, so 1048576 /
    // 6000 = 174 rows. The inner max avoids dividing by zero, and the outer one still moves one
    // row at a time when a row is longer than a band.
    const size_t band = std::max<size_t>(1, (size_t(1) << 20) / std::max<size_t>(rowSamples, 1));
    std::vector<uint16_t> words;
    for (size_t y = 0; y < image.rows(); y += band) {
        const size_t rows = std::min(band, image.rows() - y);
        words.resize(rows * rowSamples);
        image.write(0, ssize_t(y), width, rows, map, Magick::ShortPixel, words.data());
        // Output rows are packed without padding, one byte per sample, so the sample offset is
        // also the byte offset.
        uint8_t* out = bytes.data() + y * rowSamples;
        // 65535 / 257 is exactly 255, so this division equals the truncated scaling: 511 becomes
        // 1, where rounding would give 2.
        for (size_t i = 0; i < words.size(); ++i)
            out[i] = static_cast<uint8_t>(words[i] / 257);
    }
}

} // namespace

RasterImageProcessor::RasterImageProcessor(const ColorManager& colorManager) : m_colorManager(colorManager) {
    MagickLibrary::Initialize();
}

std::shared_ptr<Magick::Image> RasterImageProcessor::CreateMagick(RasterImage& image, int type,
                                                                  bool whiteToTransparent) {
    VYT_TRY {
        auto magick = std::make_shared<Magick::Image>();
        const RasterImageDescriptor& descriptor = image.GetDescriptor();
        const bool hasSoftMask = static_cast<bool>(image.GetSoftMask());
        if (type == 0) {
            // Type 0 lets the component count decide. An image without a colour space counts 0 and
            // ends in the exception, so its caller has to name a type.
            int components = descriptor.colorSpace ? descriptor.colorSpace->GetComponentsNumber() : 0;
            // A stencil mask becomes bilevel even when it has a soft mask or white is to turn
            // transparent.
            if (components == 1)
                type = descriptor.imageMask ? Magick::BilevelType
                       : (hasSoftMask || whiteToTransparent) ? Magick::GrayscaleMatteType
                                                             : Magick::GrayscaleType;
            else if (components == 3)
                type = (hasSoftMask || whiteToTransparent) ? Magick::TrueColorMatteType : Magick::TrueColorType;
            else if (components == 4)
                type = Magick::ColorSeparationType;
            else
                throw CommonUtils::Exception("Invalid color space");
        }

        int bits = descriptor.bitsPerComponent;
        std::string format;
        switch (type) {
        case Magick::BilevelType:
            bits = 1;
            break;
        case Magick::GrayscaleType:
        case Magick::TrueColorType:
            // Grey is also handed over as three channels; the type set on the finished image is
            // what makes it grey again.
            format = whiteToTransparent ? "RGBA" : "RGB";
            if (whiteToTransparent)
                type = Magick::TrueColorMatteType;
            break;
        case Magick::GrayscaleMatteType:
        case Magick::TrueColorMatteType:
            format = "RGBA";
            break;
        case Magick::ColorSeparationType:
            // CMYK is loaded here without an alpha channel, so an image that needs transparency is
            // converted to RGBA instead.
            if (hasSoftMask || whiteToTransparent) {
                type = Magick::TrueColorMatteType;
                format = "RGBA";
            } else {
                format = "CMYK";
            }
            break;
        default:
            throw CommonUtils::Exception("Unknown raster colorspace");
        }

        const size_t width = static_cast<size_t>(descriptor.width);
        const size_t height = static_cast<size_t>(descriptor.height);
        RasterImageAccessor accessor(image, m_colorManager);
        std::vector<uint8_t> pixels;
        if (bits < 2) {
            // Reached for the bilevel type and also for a 1-bit image whose caller asked for RGB
            // or grey. The format chosen above and whiteToTransparent play no part here.
            accessor.WriteRaster("MONO", pixels);
            reverseBits(pixels.data(), pixels.size());
            Magick::Blob blob(pixels.data(), pixels.size());
            // The blob holds its own copy, so the buffer can go before the read. Swapping with an
            // empty vector frees the memory, whereas clear() would keep the capacity.
            std::vector<uint8_t>().swap(pixels);
            // Raw MONO data has no header, so the dimensions and depth must be passed along.
            magick->read(blob, Magick::Geometry(width, height), 1, "MONO");
            magick->depth(1);
        } else {
            // Samples already in the library's layout are read in place.
            const uint8_t* raw = whiteToTransparent ? nullptr : accessor.PeekRaster(format);
            // Turning white transparent edits the pixels, so that case takes a private copy even
            // if the image's own bytes have the right layout.
            if (!raw) {
                accessor.WriteRaster(format, pixels);
                raw = pixels.data();
            }
            if (whiteToTransparent && format == "RGBA") {
                for (uint8_t* p = pixels.data(), *end = p + pixels.size(); p < end; p += 4) {
                    // Near white means all three channels at 240 or more: (240, 240, 240, 200)
                    // becomes (255, 255, 255, 0), while (255, 239, 255, 200) stays. Pixels already
                    // fully transparent keep their colour.
                    if (p[0] > 239 && p[1] > 239 && p[2] > 239 && p[3] != 0) {
                        p[0] = p[1] = p[2] = 255;
                        p[3] = 0;
                    }
                }
            }
            magick->depth(static_cast<size_t>(bits));
            MagickLibrary::ReadSamples(*magick, width, height, format, raw);
            // raw may point into this buffer, so it must not be read from here on.
            std::vector<uint8_t>().swap(pixels);
            magick->depth(static_cast<size_t>(bits));
        }
        magick->type(static_cast<Magick::ImageType>(type));
        magick->resolutionUnits(Magick::PixelsPerInchResolution);
        magick->density(Magick::Geometry(static_cast<size_t>(std::max(descriptor.xResolution, 0)),
                                         static_cast<size_t>(std::max(descriptor.yResolution, 0))));
        return magick;
    }
    VYT_CATCH
}

// Works on a copy, because changing the colour space alters the image it is called on and the
// argument has to stay as it was.
std::shared_ptr<RasterImage> RasterImageProcessor::CreateFromMagick(const Magick::Image& magickImage) {
    VYT_TRY {
        Magick::Image source = magickImage;
        if (!isOurColorSpace(source.colorSpace()))
            source.colorSpace(Magick::sRGBColorspace);

        RasterImageDescriptor descriptor;
        descriptor.width = static_cast<int32_t>(source.columns());
        descriptor.height = static_cast<int32_t>(source.rows());
        descriptor.xResolution = dotsPerInch(source.xResolution(), source.resolutionUnits());
        descriptor.yResolution = dotsPerInch(source.yResolution(), source.resolutionUnits());
        descriptor.bitsPerComponent = 8;

        Magick::ImageType type = source.type();
        // Readers may state the type of the colours alone: an image with an
        // alpha channel keeps it.
        if (source.matte()) {
            // A bilevel image with alpha therefore leaves as 8-bit grey with a soft mask, not as a
            // stencil. CMYK with alpha gets a type that the switch below has no case for, so it is
            // refused rather than stripped of its alpha.
            if (type == Magick::BilevelType || type == Magick::GrayscaleType)
                type = Magick::GrayscaleMatteType;
            else if (type == Magick::TrueColorType || type == Magick::PaletteType)
                type = Magick::TrueColorMatteType;
            else if (type == Magick::ColorSeparationType)
                type = Magick::ColorSeparationMatteType;
        }
        std::vector<float> decode;
        bool alpha = false;
        const char* map = nullptr;
        switch (type) {
        // The library's black is 1, and a stencil with decode 1 0 paints where the bit is 1, so
        // black areas are painted. map stays null, which selects the MONO export below.
        case Magick::BilevelType:
            descriptor.colorSpace = deviceSpace(m_colorManager, "DeviceGray");
            descriptor.bitsPerComponent = 1;
            descriptor.imageMask = true;
            decode = {1, 0};
            break;
        case Magick::GrayscaleMatteType:
            alpha = true;
            // fall through
        case Magick::GrayscaleType:
            descriptor.colorSpace = deviceSpace(m_colorManager, "DeviceGray");
            decode = {0, 1};
            // The channels of a grey image are equal, so red alone carries the value.
            map = "R";
            break;
        case Magick::PaletteMatteType:
        case Magick::TrueColorMatteType:
            alpha = true;
            // fall through
        case Magick::PaletteType:
        // Palette images are expanded to full RGB samples; no palette is kept.
        case Magick::TrueColorType:
            descriptor.colorSpace = deviceSpace(m_colorManager, "DeviceRGB");
            decode = {0, 1, 0, 1, 0, 1};
            map = "RGB";
            break;
        case Magick::ColorSeparationType:
            descriptor.colorSpace = deviceSpace(m_colorManager, "DeviceCMYK");
            decode = {0, 1, 0, 1, 0, 1, 0, 1};
            map = "CMYK";
            break;
        default:
            throw CommonUtils::Exception("Unsupported Magick colorspace");
        }

        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        image->SetDecode(decode);
        const size_t size = descriptor.GetCheckedDataSize(false);
        std::vector<uint8_t> samples;
        if (!map) {
            Magick::Blob blob;
            source.write(&blob, "MONO");
            // One-bit rows are padded to bytes, so 10 x 4 pixels need 8 bytes. Checked because the
            // copy below reads exactly size bytes; a longer blob is cut.
            if (blob.length() < size)
                VYT_THROW("Short bilevel data: %zu bytes for %zu", blob.length(), size);
            const uint8_t* bytes = static_cast<const uint8_t*>(blob.data());
            samples.assign(bytes, bytes + size);
            reverseBits(samples.data(), samples.size());
        } else {
            // The size comes from the colour space and the export from map, so the two must agree
            // in each case above: one letter per component.
            samples.resize(size);
            exportBytes(source, map, samples);
        }
        image->SetData(RasterImage::CreateSampleData(samples));
        if (alpha) {
            // One byte per pixel, which cannot exceed the sample size already checked against the
            // cap. The cast makes the product size_t instead of a 32-bit int.
            std::vector<uint8_t> opacity(static_cast<size_t>(descriptor.width) * descriptor.height);
            exportBytes(source, "A", opacity);
            image->GetOrCreateSoftMask(m_colorManager, false, 255)->SetData(RasterImage::CreateSampleData(opacity));
        }
        return image;
    }
    VYT_CATCH
}

// The type passed on is never 0, so CreateMagick's choice by component count is bypassed.
void RasterImageProcessor::SetRasterImage(const std::shared_ptr<RasterImage>& image, bool whiteToTransparent) {
    VYT_TRY {
        m_image = image;
        if (!image) {
            LOG_TRACE("Null image");
            return;
        }
        const std::shared_ptr<ColorSpace>& space = image->GetDescriptor().colorSpace;
        int components = space ? space->GetComponentsNumber() : 0;
        // RGB whatever the image holds (CMYK through the default profiles),
        // keeping a soft mask as alpha.
        if (components >= 1 && components <= 4)
            m_magickImage = CreateMagick(*image, image->GetSoftMask() ? Magick::TrueColorMatteType : Magick::TrueColorType,
                                         whiteToTransparent);
    }
    VYT_CATCH
}

// Builds a new image from the converted pixels on each call; the one given to SetRasterImage is
// not returned.
std::shared_ptr<RasterImage> RasterImageProcessor::GetRasterImage() {
    VYT_TRY {
        if (!m_magickImage)
            VYT_THROW("Null image");
        return CreateFromMagick(*m_magickImage);
    }
    VYT_CATCH
}

} // namespace ZRN
