/*
 * Saves a raster image to a path by one of two routes. Plain 8-bit images with no setting made go
 * from their samples straight to the pixmap or TIFF encoder; the others become a library image,
 * receive the settings and are encoded by the library. Both routes write to the same temporary
 * target, which replaces the file at the path only after the stream has been flushed, closed and
 * found not empty.
 */
#include "imaging/Objects/RasterImage/RasterImageWriter.h"

#include "common/Exception.h"
#include "common/File/ChunkedFileStream.h"
#include "common/File/File.h"
#include "common/File/ReplacingFile.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "imaging/Objects/RasterImage/MagickLibrary.h"
#include "imaging/Objects/RasterImage/PortablePixmapEncoder.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/RasterImageAccessor.h"
#include "imaging/Objects/RasterImage/RasterImageDescriptor.h"
#include "imaging/Objects/RasterImage/RasterImageProcessor.h"
#include "imaging/Objects/RasterImage/TiffEncoder.h"

#include <Magick++.h>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/filesystem.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace ZRN {

// Decides whether the straight route is open and, if so, supplies its samples. The result may
// point into `pixels` or into storage outside it, so the caller must leave both the vector and the
// image unchanged while using it. `components` is set even when the result is null.
const uint8_t* RasterImageWriter::plainSamples(std::vector<uint8_t>& pixels, int& components, bool cmyk) const {
    const RasterImageDescriptor& descriptor = m_image->GetDescriptor();
    const bool unset = m_quality == -1 && m_colorSpace == -1 && m_type == -1 && m_compression == -1 && m_depth == -1;
    // Without a colour space the count is 0, which fails the test below and sends the image
    // through the library.
    components = descriptor.colorSpace ? descriptor.colorSpace->GetComponentsNumber() : 0;
    // Four components pass only with `cmyk`: a CMYK image is written straight as TIFF, but for PPM
    // it yields null. The size test also makes the later casts of width and height to size_t
    // harmless to their values.
    if (!unset || descriptor.imageMask || descriptor.bitsPerComponent != 8 || m_image->GetSoftMask() ||
        (components != 3 && !(cmyk && components == 4)) || descriptor.width <= 0 || descriptor.height <= 0)
        return nullptr;
    // The bytes the library would be given (RasterImageProcessor::CreateMagick).
    const char* map = components == 3 ? "RGB" : "CMYK";
    RasterImageAccessor accessor(*m_image, m_colorManager);
    // Samples already in the wanted layout are used in place, which saves a copy of the whole
    // page; otherwise they are converted into `pixels`.
    if (const uint8_t* raw = accessor.PeekRaster(map))
        return raw;
    accessor.WriteRaster(map, pixels);
    return pixels.data();
}

// The image is not owned and may be null until Write, which refuses it. The colour manager is kept
// by reference and must outlive the writer.
RasterImageWriter::RasterImageWriter(RasterImage* image, const ColorManager& colorManager)
    : m_image(image), m_colorManager(colorManager) {}

// For each setting -1 means unset and skips the range test; other negative values are refused.
// Quality 0 and 100 pass, -2 and 101 throw.
void RasterImageWriter::checkSettings() const {
    if (m_type != -1 && (m_type < 0 || m_type > Magick::PaletteBilevelMatteType))
        VYT_THROW("Invalid image type %i", m_type);
    if (m_compression != -1 && (m_compression < 0 || m_compression > MagickCore::WebPCompression))
        VYT_THROW("Invalid compression type %i", m_compression);
    // The upper limit is the sample depth the library was built with: a 16-bit build refuses 24.
    if (m_depth != -1 && (m_depth < 1 || m_depth > MAGICKCORE_QUANTUM_DEPTH))
        VYT_THROW("Invalid depth %i", m_depth);
    if (m_quality != -1 && (m_quality < 0 || m_quality > 100))
        VYT_THROW("Invalid quality %i", m_quality);
    if (m_colorSpace != -1 && (m_colorSpace < 0 || m_colorSpace > MagickCore::LinearGRAYColorspace))
        VYT_THROW("Invalid color space %i", m_colorSpace);
}

void RasterImageWriter::Write(const std::string& path) {
    // The null test must come first, since the descriptor is read through the pointer. Settings,
    // extension and coder are checked before the target is created, so a bad request leaves an
    // existing file alone. The extension is upper-cased for the comparisons: "page.tif" gives
    // "TIF".
    VYT_TRY {
        if (!m_image)
            VYT_THROW("Null image");
        checkSettings();
        MagickLibrary::Initialize();
        std::string format = boost::algorithm::to_upper_copy(CommonUtils::File::GetExtension(path));
        if (format.empty())
            VYT_THROW("No image format in the file name '%s'", path.c_str());
        {
            Magick::CoderInfo coder(format);
            if (!coder.isWritable())
                VYT_THROW("The image format '%s' cannot be written", format.c_str());
        }

        // An 8-bit RGB or CMYK image without alpha saved with nothing set
        // as a pixmap (RGB) or TIFF goes to the file straight, as the
        // library would write it; everything else through the library.
        const RasterImageDescriptor& descriptor = m_image->GetDescriptor();
        const bool pixmap = format == "PPM";
        const bool tiff = (format == "TIF" || format == "TIFF") && descriptor.xResolution > 0 &&
                          descriptor.yResolution > 0;
        std::vector<uint8_t> pixels;
        int components = 0;
        const uint8_t* straight = pixmap || tiff ? plainSamples(pixels, components, tiff) : nullptr;
        std::shared_ptr<Magick::Image> magick;
        if (!straight) {
            // Type 0 lets the components choose the kind of image, and false keeps white opaque.
            RasterImageProcessor processor(m_colorManager);
            magick = processor.CreateMagick(*m_image, 0, false);
            if (!magick)
                VYT_THROW("Null image");
            // The test for -1 also guards the cast, which would turn it into a huge unsigned
            // number.
            if (m_quality != -1)
                magick->quality(static_cast<size_t>(m_quality));
            // Goes before the type, because setting a type can itself move the pixels to another
            // colour space, as bilevel does to grey; swapping the two could change the result.
            if (m_colorSpace != -1)
                magick->colorSpace(static_cast<Magick::ColorspaceType>(m_colorSpace));
            if (m_type != -1)
                magick->type(static_cast<Magick::ImageType>(m_type));
            if (m_compression != -1)
                magick->compressType(static_cast<Magick::CompressionType>(m_compression));
            if (m_depth != -1)
                magick->depth(static_cast<size_t>(m_depth));
        }

        LOG_TRACE("Write image '%s'", path.c_str());
        // Only a whole file ever stands at the path; an old one stays when
        // writing fails. The library encodes into the file; no file name
        // ever reaches it.
        CommonUtils::ReplacingFile target(path);
        // Writes reach the kernel in chunks of 64 KiB through a buffer of
        // that size.
        CommonUtils::ChunkedFileStream stream;
        std::FILE* file = stream.Open(target.GetPath());
        if (!file)
            VYT_THROW("Can't write the file '%s'", path.c_str());
        if (straight && pixmap) {
            // Reached only with samples from plainSamples, so there are three components here and
            // both dimensions are above 0.
            PortablePixmapEncoder::Write(file, static_cast<size_t>(descriptor.width),
                                         static_cast<size_t>(descriptor.height), straight);
        } else if (straight) {
            TiffEncoder::Write(file, static_cast<size_t>(descriptor.width), static_cast<size_t>(descriptor.height),
                               components, static_cast<float>(descriptor.xResolution),
                               static_cast<float>(descriptor.yResolution), straight);
        } else {
            // Only warnings are absorbed. A library error leaves the function before the commit.
            try {
                // The format has to be passed along, as a bare stream has no extension to tell the
                // coder.
                MagickLibrary::Write(*magick, format, file);
            } catch (const Magick::Warning& warning) {
                // The encoded bytes are there; the warning only tells about them.
                LOG_TRACE("IMAGEMAGICK WARNING: %s", warning.what());
            }
            // The library's pixels are no longer needed, so they need not stay in memory while the
            // file is finished.
            magick.reset();
        }
        const bool written = std::fflush(file) == 0 && !std::ferror(file);
        // Coders may end elsewhere than at the end; a pipe written in place
        // has no size to tell.
        const long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
        if (!stream.Close() || !written)
            VYT_THROW("Can't write the file '%s'", path.c_str());
        if (size == 0)
            VYT_THROW("No image data for '%s'", path.c_str());
        target.Commit();
    }
    // In the closing steps above, flush result and error state are read before Close, after which
    // the stream can't be asked. A size of -1 is accepted as unknown and only 0 is refused. Commit
    // stands last, so that a throw at any earlier step skips it.
    VYT_CATCH
}

} // namespace ZRN
