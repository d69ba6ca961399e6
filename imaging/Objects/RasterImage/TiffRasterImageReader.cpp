/*
 * Turns one page of a TIFF stream into a RasterImage, with libtiff reading the stream through the
 * callbacks in TiffUtils. Data passes through one chain: open a client on the stream, select the
 * directory, gather its tags into a Page, then fill the image from joined JPEG strips, decoded
 * strips or libtiff's RGBA read. The order matters, because tags and strips belong to whichever
 * directory is current and the descriptor must be settled before the image is created. The libtiff
 * handle and the size checks share the stream's position and error state, so the stream must
 * outlive the handle.
 */
#include "imaging/Objects/RasterImage/TiffRasterImageReader.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/RasterDataRefused.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "imaging/Objects/RasterImage/SoftMaskImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Filter.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ZRN {

namespace TiffUtils {

// libtiff's messages about our handles go to our log, and only there: the
// process-wide handlers stay the image library's, which needs its own to
// notice failures of its TIFF coder.
int TIFFError(TIFF*, void*, const char*, const char* format, va_list arguments) {
    // Fixed size on purpose: vsnprintf cuts a longer message to fit and still ends it with a zero
    // byte.
    char text[10240];
    std::vsnprintf(text, sizeof(text), format, arguments);
    // The handler is called from inside libtiff, which is C code, so an exception from logging
    // must not leave it.
    try {
        LOG_ERROR("TIFF: %s", text);
    } catch (...) {
    }
    // A nonzero result tells libtiff that the message is dealt with, so it doesn't go on to call
    // the process-wide handler.
    return 1;
}

int TIFFWarning(TIFF*, void*, const char*, const char* format, va_list arguments) {
    char text[10240];
    std::vsnprintf(text, sizeof(text), format, arguments);
    try {
        LOG_TRACE("TIFF: %s", text);
    } catch (...) {
    }
    return 1;
}

// Returns the bytes actually read, which may be fewer than asked for, and leaves it to libtiff to
// judge a short read. A short read sets the end and fail bits on the stream, and these are cleared
// because they would make the next read fail as well.
tmsize_t StreamRead(thandle_t handle, void* buffer, tmsize_t size) {
    std::istream& stream = *static_cast<std::istream*>(handle);
    stream.read(static_cast<char*>(buffer), size);
    tmsize_t got = static_cast<tmsize_t>(stream.gcount());
    if (got < size)
        stream.clear();
    return got;
}

// Clients are opened for reading, so nothing is stored. The full size is reported as written
// because libtiff expects a write callback that succeeds.
tmsize_t StreamWrite(thandle_t, void*, tmsize_t size) {
    return size;
}

// Moves the stream and returns the new absolute position, or the all-ones offset on failure, as
// libtiff expects. The offset arrives unsigned and is cast to a signed type, so a backward step
// relative to the current position or the end works. Error bits are cleared first, since a stream
// in a failed state refuses to seek.
toff_t StreamSeek(thandle_t handle, toff_t offset, int whence) {
    std::istream& stream = *static_cast<std::istream*>(handle);
    stream.clear();
    std::ios::seekdir direction = whence == SEEK_END ? std::ios::end : whence == SEEK_CUR ? std::ios::cur : std::ios::beg;
    stream.seekg(static_cast<std::streamoff>(offset), direction);
    std::streampos position = stream.tellg();
    if (position < 0) {
        stream.clear();
        return static_cast<toff_t>(-1);
    }
    return static_cast<toff_t>(position);
}

// The stream belongs to the caller and stays open; TIFFClose releases libtiff's own state alone.
int StreamClose(thandle_t) {
    return 0;
}

// Measures by seeking to the end, then puts the old position back so that a read in progress isn't
// disturbed. Besides serving libtiff, it gives the file size against which strip offsets and byte
// counts are checked. A failed measurement gives 0, which makes those checks refuse strips that
// claim data.
toff_t StreamSize(thandle_t handle) {
    std::istream& stream = *static_cast<std::istream*>(handle);
    stream.clear();
    std::streampos position = stream.tellg();
    stream.seekg(0, std::ios::end);
    std::streampos end = stream.tellg();
    stream.seekg(position);
    stream.clear();
    return end < 0 ? 0 : static_cast<toff_t>(end);
}

} // namespace TiffUtils

namespace {

// Lets a unique_ptr own the handle, so that the many throws while a page is being read still close
// it.
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

// Opens the stream from its first byte, whatever state an earlier use left it in, and returns an
// owning handle or throws. The stream's address becomes the client handle that the callbacks cast
// back, so it must stay valid until the handle is closed.
TiffHandle openClient(std::istream& stream, const std::string& path) {
    stream.clear();
    stream.seekg(0);
    // libtiff refuses single allocations past the decoded-size cap itself.
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    // The limit is cut to INT64_MAX before the cast, because tmsize_t is signed and a larger value
    // would turn negative.
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, static_cast<tmsize_t>(std::min<uint64_t>(
                                                     PDF::DataSourceDecoder::GetDecodedSizeLimit(), INT64_MAX)));
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffUtils::TIFFError, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffUtils::TIFFWarning, nullptr);
    // In the mode string, r opens for reading and m turns memory mapping off, which goes with the
    // null map and unmap callbacks.
    TIFF* tiff = TIFFClientOpenExt(path.c_str(), "rm", &stream, TiffUtils::StreamRead, TiffUtils::StreamWrite,
                                   TiffUtils::StreamSeek, TiffUtils::StreamClose, TiffUtils::StreamSize, nullptr,
                                   nullptr, options);
    // Freed before the result is tested, so that the throw below doesn't leak the options. libtiff
    // has taken over the settings by now.
    TIFFOpenOptionsFree(options);
    if (!tiff)
        VYT_THROW("Can't open tiff client.");
    return TiffHandle(tiff);
}

// Page numbers start at 0. The range is tested before the cast, so a negative page can't turn into
// a large directory number. Later tag and strip calls on this handle refer to the page chosen
// here.
void selectPage(TIFF* tiff, int32_t page) {
    if (page < 0 || page > 65535 || !TIFFSetDirectory(tiff, static_cast<tdir_t>(page)))
        VYT_THROW("Can't set page directory.");
}

// What a page's tags say, and how its samples are to be taken.
struct Page {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bits = 0;
    // Stays 0 when the tag is absent, and 0 is the value of PHOTOMETRIC_MINISWHITE, so such a page
    // is taken as grey with 0 for white.
    uint16_t photometric = 0;
    uint16_t extraSamples = 0;
    uint16_t samplesPerPixel = 1;
    uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    uint16_t compression = COMPRESSION_NONE;
    std::vector<uint8_t> profile;
    // Set when the stored samples have to be complemented to match the decode array.
    bool invert = false;
    bool alpha = false;      // a soft mask is built
    bool associated = false; // the colour is stored multiplied by the alpha
    bool planar = false;     // each sample in a plane of its own
    RasterImageDescriptor descriptor;
    std::vector<float> decode;
};

int32_t resolution(TIFF* tiff, ttag_t tag, uint16_t unit) {
    float value = 0;
    if (!TIFFGetField(tiff, tag, &value))
        return 300;
    double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
    // A value that rounds below 1 would be divided by later: taken as absent.
    if (!(dpi + 0.5 >= 1.0))
        return 300;
    return dpi > 1e6 ? 1000000 : static_cast<int32_t>(dpi + 0.5);
}

// Collects the tags of the current directory and derives the descriptor, decode array and alpha
// choice from them. It throws for a planar configuration, size or photometric it can't describe.
// No samples are read, so it serves peeking as well as full reads.
Page readPage(TIFF* tiff, const ColorManager& manager) {
    Page page;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &page.width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &page.height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &page.bits);
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &page.photometric);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &page.samplesPerPixel);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &page.sampleFormat);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &page.compression);
    uint16_t extraCount = 0;
    uint16_t* extraKinds = nullptr;
    // The array of kinds stays libtiff's property, so what is needed from it is taken at once. The
    // first extra sample alone decides whether the colour counts as multiplied by alpha.
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extraKinds)) {
        page.extraSamples = extraCount;
        page.associated = extraCount > 0 && extraKinds && extraKinds[0] == EXTRASAMPLE_ASSOCALPHA;
    }
    uint16_t planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    if (planar != PLANARCONFIG_CONTIG && planar != PLANARCONFIG_SEPARATE)
        VYT_THROW("Unsupported PLANARCONFIG");
    page.planar = planar == PLANARCONFIG_SEPARATE;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    uint32_t profileLength = 0;
    void* profileBytes = nullptr;
    // The profile is copied because its bytes belong to the handle and go away when the directory
    // changes or the file is closed.
    if (TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &profileLength, &profileBytes) && profileBytes && profileLength > 0) {
        const uint8_t* bytes = static_cast<const uint8_t*>(profileBytes);
        page.profile.assign(bytes, bytes + profileLength);
    }

    RasterImageDescriptor& descriptor = page.descriptor;
    if (page.width > INT32_MAX || page.height > INT32_MAX)
        VYT_THROW("Image too large");
    descriptor.width = static_cast<int32_t>(page.width);
    descriptor.height = static_cast<int32_t>(page.height);
    descriptor.bitsPerComponent = page.bits;
    descriptor.xResolution = resolution(tiff, TIFFTAG_XRESOLUTION, unit);
    descriptor.yResolution = resolution(tiff, TIFFTAG_YRESOLUTION, unit);

    const char* space = nullptr;
    switch (page.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        space = "DeviceGray";
        // One-bit grey becomes a stencil mask rather than a grey image. A stored 1 is black under
        // MINISWHITE and white under MINISBLACK, so inverting the latter makes 1 mean black in
        // both, and one decode array serves both.
        if (page.bits == 1) {
            descriptor.imageMask = true;
            page.decode = {1, 0};
            page.invert = page.photometric == PHOTOMETRIC_MINISBLACK;
        } else {
            // At other depths the aim is that 0 is black, so MINISWHITE is the kind to invert: a
            // stored 8-bit 0 becomes 255, which is white.
            page.decode = {0, 1};
            page.invert = page.photometric == PHOTOMETRIC_MINISWHITE;
        }
        break;
    // YCbCr is described as RGB because its samples are converted on the way in, by libjpeg or by
    // libtiff's RGBA read.
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_YCBCR:
        space = "DeviceRGB";
        page.decode = {0, 1, 0, 1, 0, 1};
        break;
    case PHOTOMETRIC_SEPARATED:
        space = "DeviceCMYK";
        page.decode = {0, 1, 0, 1, 0, 1, 0, 1};
        break;
    default:
        LOG_ERROR("unsupported photometric %i", page.photometric);
        VYT_THROW("unsupported photometric");
    }
    descriptor.colorSpace = manager.GetColorSpace(space, false);
    if (!descriptor.colorSpace)
        VYT_THROW("Can't find color space '%s'", space);
    // A stencil mask has no colour to blend, so its extra samples never ask for a soft mask.
    // isStripLayoutSafe later refuses such a page.
    page.alpha = page.extraSamples > 0 && !descriptor.imageMask;
    return page;
}

// A colour value stored multiplied by its alpha (both of `maximum`), divided
// back and rounded; never above the maximum.
uint32_t unassociate(uint32_t value, uint32_t alpha, uint32_t maximum) {
    // With value 64, alpha 128 and maximum 255 the result is (64 * 255 + 64) / 128 = 128. A value
    // at or above its alpha gives the maximum, and zero alpha returns the value unchanged instead
    // of dividing by it. For 16-bit input the product is at most 65534 * 65535, and with the
    // rounding term it still fits in 32 bits.
    if (alpha == 0 || value >= alpha)
        return alpha == 0 ? value : maximum;
    return (value * maximum + alpha / 2) / alpha;
}

// Wraps bytes that are still encoded, along with the filter that describes them, so no decoding
// happens here. The vector is swapped into the source, and callers must not count on its contents
// afterwards.
std::shared_ptr<PDF::DataSource> encodedData(std::vector<uint8_t>& bytes, PDF::FilterType filter) {
    std::shared_ptr<PDF::MemoryDataSource> source = PDF::MemoryDataSource::Create();
    source->AddFilter(PDF::Filter::Create(filter, true));
    source->SwapData(bytes);
    return source;
}

// Builds the mask from the image's own descriptor, so both share size, resolution and bits per
// component. The alpha bytes must therefore have the image's sample depth: the strip read keeps
// the stored depth, and the RGBA read uses 8 bits for both.
void setSoftMask(RasterImage& image, const ColorManager& manager, std::vector<uint8_t>& alpha) {
    RasterImageDescriptor descriptor = image.GetDescriptor();
    descriptor.imageMask = false;
    descriptor.colorSpace = manager.GetColorSpace("DeviceGray", false);
    std::shared_ptr<SoftMaskImage> mask = SoftMaskImage::Create(descriptor);
    mask->SetDecode({0, 1});
    mask->SetData(RasterImage::CreateSampleData(alpha));
    image.SetSoftMask(mask);
}

// Tells whether decoded strips can be used as they come, without repacking. The answer depends on
// the colour space in the descriptor, so it must be asked after an embedded profile has been
// applied.
bool isStripLayoutSafe(TIFF* tiff, const Page& page) {
    const int components = page.descriptor.colorSpace->GetComponentsNumber();
    const int extras = page.descriptor.imageMask ? 0 : page.extraSamples;
    if (page.bits != 1 && page.bits != 2 && page.bits != 4 && page.bits != 8 && page.bits != 16)
        return false;
    if (page.sampleFormat != SAMPLEFORMAT_UINT || page.extraSamples > 1)
        return false;
    if (page.samplesPerPixel != components + page.extraSamples)
        return false;
    // The pixel split works on whole bytes.
    if (page.alpha && page.bits < 8)
        return false;
    if (page.descriptor.imageMask && page.extraSamples > 0)
        return false;
    // Planes are interleaved a whole sample at a time.
    if (page.planar && page.bits < 8)
        return false;
    // A row of one plane when the samples lie in planes.
    const uint64_t rowSamples = page.planar ? 1 : uint64_t(components + extras);
    // Rows are padded to whole bytes: 5 RGB pixels of 4 bits take 60 bits, so 8 bytes. libtiff
    // must arrive at the same figure, otherwise it lays out samples differently from what the
    // descriptor promises and the rows wouldn't line up.
    const uint64_t row = (uint64_t(page.width) * rowSamples * page.bits + 7) / 8;
    return TIFFScanlineSize64(tiff) == row;
}

// The most bytes one stored byte of a strip can decode to, for the codecs
// that have such a bound; 0 when there is none to rely on. PackBits repeats
// one byte 128 times for two; one deflate byte gives at most 1032 bytes; an
// LZW code of at least 9 bits stands for at most 4096 bytes.
uint64_t expansionBound(uint16_t compression) {
    switch (compression) {
    case COMPRESSION_NONE: return 1;
    case COMPRESSION_PACKBITS: return 64;
    case COMPRESSION_ADOBE_DEFLATE:
    case COMPRESSION_DEFLATE: return 1032;
    // 32768 / 9 is 3640 in whole numbers, and the added 1 rounds up to 3641, so that a valid strip
    // isn't refused for a lost fraction.
    case COMPRESSION_LZW: return 4096 * 8 / 9 + 1;
    default: return 0;
    }
}

// Before any sample buffer is allocated: every strip to be read lies inside
// the file, and holds enough bytes for the rows it claims (exactly for
// uncompressed strips, by the codec's bound for the others).
void checkStrips(TIFF* tiff, const Page& page, uint64_t scanline, uint32_t rowsPerStrip, uint32_t stripsPerPlane,
                 uint32_t planes, uint64_t fileSize) {
    // A bound of 0 switches off the test on decoded size, so codecs such as JPEG are held to the
    // file's limits alone.
    const uint64_t bound = expansionBound(page.compression);
    for (uint32_t plane = 0; plane < planes; ++plane) {
        for (uint32_t index = 0; index < stripsPerPlane; ++index) {
            const uint32_t strip = plane * stripsPerPlane + index;
            const uint64_t offset = TIFFGetStrileOffset(tiff, strip);
            const uint64_t count = TIFFGetStrileByteCount(tiff, strip);
            // Written as a subtraction because offset + count could wrap around in 64 bits and
            // pass the test.
            if (offset > fileSize || count > fileSize - offset)
                VYT_REFUSE_RASTER("Image data too short");
            // The last strip of a plane may hold fewer rows: with 100 rows and 30 to a strip,
            // strip 3 has 100 - 90 = 10.
            const uint64_t rows = std::min<uint64_t>(rowsPerStrip, uint64_t(page.height) - uint64_t(index) * rowsPerStrip);
            // A PackBits strip of 10 stored bytes can give at most 640, so one that claims 7 rows
            // of 100 bytes is refused.
            if (bound > 0 && count * bound < rows * scanline)
                VYT_REFUSE_RASTER("Image data too short");
        }
    }
}

// Decoded strips, one after another, into the image's buffer.
void TIFFLoadStripData(TIFF* tiff, RasterImage& image, const Page& page, const ColorManager& manager,
                       std::istream& stream) {
    if (TIFFIsTiled(tiff) || !isStripLayoutSafe(tiff, page))
        VYT_THROW("Can't read the data");
    const RasterImageDescriptor& descriptor = image.GetDescriptor();
    const size_t size = descriptor.GetCheckedDataSize(page.alpha);
    const uint64_t scanline = TIFFScanlineSize64(tiff);
    const uint32_t planes = page.planar ? page.samplesPerPixel : 1;
    // Ties libtiff's row size to the buffer size computed from the descriptor, which the reads
    // below rely on. For 100 by 10 RGB pixels of 8 bits, interleaved data gives 300 * 10 * 1 and
    // separate planes give 100 * 10 * 3, both 3000 bytes.
    if (scanline * page.height * planes != size)
        VYT_THROW("Can't read the data");
    uint32_t rowsPerStrip = page.height;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    // The tag's default is the largest 32-bit number, meaning one strip for the whole page, so it
    // is brought down to the real height. This also keeps zero out of the division below unless
    // the page has no rows.
    if (rowsPerStrip == 0 || rowsPerStrip > page.height)
        rowsPerStrip = page.height;
    // Division rounded up, without a sum that could overflow: 100 rows at 30 per strip give 99 /
    // 30 + 1 = 4. A page without rows has no strips, and the test for zero also avoids dividing by
    // zero.
    const uint32_t stripsPerPlane = page.height == 0 ? 0 : (page.height - 1) / rowsPerStrip + 1;
    if (uint64_t(TIFFNumberOfStrips(tiff)) < uint64_t(stripsPerPlane) * planes)
        VYT_THROW("Can't read the data");
    checkStrips(tiff, page, scanline, rowsPerStrip, stripsPerPlane, planes, TiffUtils::StreamSize(&stream));

    std::vector<uint8_t> samples = RasterImageReader::NewSampleBuffer(size);
    const size_t planeSize = size / planes;
    // Planes are read one at a time and spread into the pixels.
    std::vector<uint8_t> plane(planes > 1 ? planeSize : 0);
    const size_t sampleBytes = page.bits / 8;
    for (uint32_t p = 0; p < planes; ++p) {
        // Interleaved strips are decoded straight into the final buffer; separate planes go
        // through the spare one first.
        uint8_t* into = planes > 1 ? plane.data() : samples.data();
        size_t offset = 0;
        for (uint32_t index = 0; index < stripsPerPlane && offset < planeSize; ++index) {
            // Never asks for more than is left of the plane, so a shorter last strip can't write
            // past the end of the buffer.
            const size_t want = std::min<size_t>(planeSize - offset, scanline * rowsPerStrip);
            tmsize_t got = TIFFReadEncodedStrip(tiff, p * stripsPerPlane + index, into + offset,
                                                static_cast<tmsize_t>(want));
            if (got < 0)
                VYT_THROW("Can't read the data");
            // Moves on by the planned size and not by the count returned, so a strip that decodes
            // short doesn't shift the rows of the strips after it.
            offset += want;
        }
        if (planes > 1) {
            // For three planes of 16 bits a sample has 2 bytes and the step is 6, so plane 1 fills
            // bytes 2, 8, 14 and so on. Planes with less than 8 bits were refused earlier, which
            // keeps sampleBytes from being 0 here.
            const size_t step = sampleBytes * planes;
            uint8_t* to = samples.data() + p * sampleBytes;
            for (size_t at = 0; at < planeSize; at += sampleBytes, to += step)
                std::memcpy(to, plane.data() + at, sampleBytes);
        }
    }
    std::vector<uint8_t>().swap(plane);

#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // This has to precede the alpha work below, which puts 16-bit values together from the high
    // byte first.
    if (page.bits == 16) {
        // libtiff hands out host order; our samples are big-endian.
        for (size_t i = 0; i + 1 < size; i += 2)
            std::swap(samples[i], samples[i + 1]);
    }
#endif
    if (!page.alpha) {
        // Complementing whole bytes is right at each accepted depth, because the maximum minus a
        // value is the same as flipping its bits.
        if (page.invert)
            for (uint8_t& byte : samples)
                byte = static_cast<uint8_t>(~byte);
        image.SetData(RasterImage::CreateSampleData(samples));
        return;
    }

    // Colour and alpha apart. A pixel keeps its colour unless it is fully
    // transparent: soft edges keep their colour. Associated colour is
    // divided by its alpha, so that the soft mask applies it once.
    const size_t colour = static_cast<size_t>(descriptor.GetBytesPerPixel(false));
    const size_t alphaBytes = static_cast<size_t>(descriptor.GetBytesPerPixel(true)) - colour;
    const size_t pixels = size / (colour + alphaBytes);
    std::vector<uint8_t> alpha(pixels * alphaBytes);
    // Colour is packed down in the same buffer. The writer moves by the colour bytes and the
    // reader by colour plus alpha, so the writer never passes the reader, and a pixel's alpha,
    // lying behind its colour, is still intact when it is copied out at the end of the loop.
    uint8_t* out = samples.data();
    const uint8_t* in = samples.data();
    uint8_t* alphaOut = alpha.data();
    const uint8_t flip = page.invert ? 0xFF : 0x00;
    for (size_t pixel = 0; pixel < pixels; ++pixel, in += colour + alphaBytes, out += colour) {
        const uint8_t* a = in + colour;
        // Both bytes count at 16 bits: a level of 0x0001 has a zero high byte but isn't fully
        // transparent.
        bool transparent = a[0] == 0 && (alphaBytes < 2 || a[1] == 0);
        if (transparent) {
            std::memset(out, 0xFF, colour);
        } else if (page.associated) {
            if (alphaBytes == 1) {
                for (size_t i = 0; i < colour; ++i)
                    out[i] = static_cast<uint8_t>(unassociate(in[i], a[0], 255) ^ flip);
            } else {
                const uint32_t level = uint32_t(a[0]) << 8 | a[1];
                for (size_t i = 0; i < colour; i += 2) {
                    // The division works on the stored values and inversion follows it. flip * 257
                    // widens the mask to two bytes: 0xFF becomes 0xFFFF, and 0 stays 0.
                    const uint32_t value = unassociate(uint32_t(in[i]) << 8 | in[i + 1], level, 65535) ^ (flip * 257u);
                    out[i] = static_cast<uint8_t>(value >> 8);
                    out[i + 1] = static_cast<uint8_t>(value);
                }
            }
        } else {
            for (size_t i = 0; i < colour; ++i)
                out[i] = static_cast<uint8_t>(in[i] ^ flip);
        }
        for (size_t i = 0; i < alphaBytes; ++i)
            *alphaOut++ = a[i];
    }
    // Cuts off the tail left over from packing, so that the buffer holds colour alone.
    samples.resize(pixels * colour);
    image.SetData(RasterImage::CreateSampleData(samples));
    setSoftMask(image, manager, alpha);
}

// Any page libtiff can render, through its RGBA read (8 bits, top-left).
// That read multiplies colour by alpha, whatever the file stores: the
// colour is divided back.
void TIFFLoadGenericData(TIFF* tiff, RasterImage& image, const Page& page, const ColorManager& manager) {
    const uint64_t pixels = uint64_t(page.width) * page.height;
    // readPage holds both sides to INT32_MAX, so four times their product still fits in 64 bits.
    // The check comes before the allocation of a raster whose size the file dictates.
    RasterImageDescriptor::CheckBufferSize(pixels * 4);
    std::vector<uint32_t> raster(static_cast<size_t>(pixels));
    // The final 0 tells libtiff to carry on after a decoding error. The raster starts out zeroed,
    // so a pixel left untouched has alpha 0 and comes out white below.
    if (!TIFFReadRGBAImageOriented(tiff, page.width, page.height, raster.data(), ORIENTATION_TOPLEFT, 0))
        VYT_THROW("Can't read RGBA");
    std::vector<uint8_t> samples(static_cast<size_t>(pixels) * 3);
    std::vector<uint8_t> alpha;
    if (page.alpha)
        alpha.resize(static_cast<size_t>(pixels));
    uint8_t* out = samples.data();
    for (size_t i = 0; i < raster.size(); ++i, out += 3) {
        const uint32_t value = raster[i];
        const uint8_t a = static_cast<uint8_t>(TIFFGetA(value));
        if (a == 0) {
            out[0] = out[1] = out[2] = 0xFF;
        } else if (page.alpha) {
            out[0] = static_cast<uint8_t>(unassociate(TIFFGetR(value), a, 255));
            out[1] = static_cast<uint8_t>(unassociate(TIFFGetG(value), a, 255));
            out[2] = static_cast<uint8_t>(unassociate(TIFFGetB(value), a, 255));
        } else {
            out[0] = static_cast<uint8_t>(TIFFGetR(value));
            out[1] = static_cast<uint8_t>(TIFFGetG(value));
            out[2] = static_cast<uint8_t>(TIFFGetB(value));
        }
        if (page.alpha)
            alpha[i] = a;
    }
    // Gives the raster's memory back before the image takes the samples; clear() would keep it
    // allocated.
    std::vector<uint32_t>().swap(raster);
    image.SetData(RasterImage::CreateSampleData(samples));
    if (page.alpha)
        setSoftMask(image, manager, alpha);
}

// The strips joined into one DCT stream; false when they cannot be joined.
bool TIFFLoadRawStripData(TIFF* tiff, RasterImage& image, const Page& page, std::istream& stream) {
    if (TIFFIsTiled(tiff))
        VYT_THROW("Can't read JPEG data");
    // Returning false sends _ReadStream on to a decoding read, while a throw ends the attempt for
    // this page.
    if (page.planar)
        return false;
    uint32_t tablesLength = 0;
    void* tables = nullptr;
    // Four bytes is the least a table stream can have: a start marker and an end marker. The next
    // test checks that both are in place, because the joined stream takes its start marker from
    // here.
    if (!TIFFGetField(tiff, TIFFTAG_JPEGTABLES, &tablesLength, &tables) || !tables || tablesLength < 4)
        return false;
    const uint8_t* tableBytes = static_cast<const uint8_t*>(tables);
    if (tableBytes[0] != 0xFF || tableBytes[1] != 0xD8 || tableBytes[tablesLength - 2] != 0xFF ||
        tableBytes[tablesLength - 1] != 0xD9)
        return false;
    if (page.bits != 8)
        return false;
    uint64_t* counts = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts) || !counts)
        VYT_THROW("invalid JPEG stripes");
    const uint32_t strips = TIFFNumberOfStrips(tiff);
    const uint64_t fileSize = TiffUtils::StreamSize(&stream);
    uint64_t total = tablesLength + 2;
    for (uint32_t strip = 0; strip < strips; ++strip) {
        // Checked for each strip before the counts are summed and used as buffer sizes, since they
        // come straight from the file.
        if (counts[strip] > fileSize)
            VYT_THROW("Can't read JPEG data");
        total += counts[strip];
    }
    RasterImageDescriptor::CheckBufferSize(total);

    std::vector<uint8_t> output;
    // The extra 16 bytes leave room for the restart interval segment, which none of the strips
    // contains.
    output.reserve(static_cast<size_t>(total) + 16);
    // The tables' own end-of-image marker is dropped.
    output.assign(tableBytes, tableBytes + tablesLength - 2);
    std::vector<uint8_t> strip;
    for (uint32_t index = 0; index < strips; ++index) {
        strip.resize(static_cast<size_t>(counts[index]));
        tmsize_t got = TIFFReadRawStrip(tiff, index, strip.data(), static_cast<tmsize_t>(strip.size()));
        if (got < 0)
            VYT_THROW("Can't read JPEG data");
        // The image has received nothing yet, so when a strip can't be joined the partial output
        // is dropped and the caller can still use the same image for decoding.
        if (TiffRasterImageReader::TIFFAppendJpegStrip(strip.data(), static_cast<size_t>(got), output, index,
                                                        page.height, page.width) !=
            TiffRasterImageReader::JoinResult::Joined)
            return false;
    }
    // One end-of-image marker closes the whole stream; the one at the end of each strip was cut
    // off while appending.
    output.push_back(0xFF);
    output.push_back(0xD9);
    image.SetData(encodedData(output, PDF::FilterType::DCTDecode));
    return true;
}

} // namespace

// The byte-order letters must be followed by 42 written in that order: 00 2A after MM, 2A 00 after
// II. BigTIFF carries 43 in that place and doesn't match.
bool TiffRasterImageReader::_CheckSignature(std::istream& stream) {
    uint8_t start[4] = {0, 0, 0, 0};
    if (peekStart(stream, start, 4) < 4)
        return false;
    return (start[0] == 'M' && start[1] == 'M' && start[2] == 0x00 && start[3] == 0x2A) ||
           (start[0] == 'I' && start[1] == 'I' && start[2] == 0x2A && start[3] == 0x00);
}

// Each directory counts as a page, so valid page indexes run from 0 to this result minus 1.
int32_t TiffRasterImageReader::_GetPagesCount(std::istream& stream) {
    VYT_TRY {
        TiffHandle tiff = openClient(stream, GetPath());
        return static_cast<int32_t>(TIFFNumberOfDirectories(tiff.get()));
    }
    VYT_CATCH
}

// Chooses the way a page is loaded. With decode false, a JPEG page is first tried as a joined
// stream, and if that returns false it is decoded like the others. YCbCr goes to the RGBA read
// unless libjpeg can convert it to plain 8-bit RGB; the rest goes to the strip read. Errors from
// these steps leave through the catch at the end.
std::shared_ptr<RasterImage> TiffRasterImageReader::_ReadStream(std::istream& stream, int32_t pageIndex, bool decode) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = lockColorManager();
        TiffHandle tiff = openClient(stream, GetPath());
        selectPage(tiff.get(), pageIndex);
        Page page = readPage(tiff.get(), *manager);
        applyEmbeddedProfile(page.profile, page.descriptor, *manager);
        const bool keepJpeg = !decode && page.compression == COMPRESSION_JPEG;
        if (keepJpeg && page.photometric != PHOTOMETRIC_RGB && page.photometric != PHOTOMETRIC_SEPARATED &&
            page.photometric != PHOTOMETRIC_YCBCR) {
            LOG_ERROR("unsupported uncompressed JPEG photometric %i", page.photometric);
            VYT_THROW("unsupported uncompressed JPEG photometric");
        }
        // JPEG-compressed YCbCr strips come out of libjpeg as RGB directly;
        // any other YCbCr page goes through libtiff's RGBA read, which gives
        // 8 bits whatever is stored.
        bool generic = page.photometric == PHOTOMETRIC_YCBCR;
        if (generic && decode && page.compression == COMPRESSION_JPEG && !TIFFIsTiled(tiff.get()) &&
            TIFFSetField(tiff.get(), TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB) && page.bits == 8 &&
            page.extraSamples == 0 && page.samplesPerPixel == 3)
            generic = false;
        if (generic && !keepJpeg)
            page.descriptor.bitsPerComponent = 8;

        std::shared_ptr<RasterImage> image = RasterImage::Create(page.descriptor);
        image->SetDecode(page.decode);
        if (page.descriptor.imageMask) {
            // A stencil mask carries no colour of its own, so the fill is set to 0, which is black
            // in grey.
            const float black = 0.f;
            image->GetPathStyle().fillColor = ColorInstance(page.descriptor.colorSpace, &black);
        }
        if (keepJpeg && TIFFLoadRawStripData(tiff.get(), *image, page, stream))
            return image;
        if (generic) {
            // The first image was made with the stored depth, so it is replaced by one that
            // declares 8 bits. This branch handles YCbCr pages, which are never stencil masks, so
            // no fill colour has to be set again.
            if (keepJpeg) {
                // Decoded after all: the RGBA read's 8 bits.
                page.descriptor.bitsPerComponent = 8;
                image = RasterImage::Create(page.descriptor);
                image->SetDecode(page.decode);
            }
            TIFFLoadGenericData(tiff.get(), *image, page, *manager);
        } else {
            TIFFLoadStripData(tiff.get(), *image, page, *manager, stream);
        }
        return image;
    }
    VYT_CATCH
}

// Goes through the same opening and tag reading as a full read but loads no samples. The embedded
// profile isn't applied, so the descriptor keeps the device colour space.
std::shared_ptr<RasterImage> TiffRasterImageReader::_PeekStream(std::istream& stream, int32_t pageIndex) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = lockColorManager();
        TiffHandle tiff = openClient(stream, GetPath());
        selectPage(tiff.get(), pageIndex);
        Page page = readPage(tiff.get(), *manager);
        return RasterImage::Create(page.descriptor);
    }
    VYT_CATCH
}

// Walks the marker segments of a strip up to its scan and copies what the joined stream needs.
// Nothing but output is carried between calls, so the caller must put the shared tables there
// first, pass strips in order from index 0 and add the end marker itself. After CannotJoin or an
// exception, output may hold part of a strip and must be thrown away.
TiffRasterImageReader::JoinResult TiffRasterImageReader::TIFFAppendJpegStrip(const uint8_t* strip, size_t length,
                                                                             std::vector<uint8_t>& output,
                                                                             uint32_t index, uint32_t imageHeight,
                                                                             uint32_t imageWidth) {
    VYT_TRY {
        size_t position = 0;
        bool sawFrame = false;
        while (position < length) {
            // Fill bytes before a marker are allowed.
            if (strip[position] != 0xFF)
                VYT_THROW("Can't process JPEG data");
            while (position < length && strip[position] == 0xFF)
                ++position;
            if (position >= length)
                break;
            const uint8_t marker = strip[position++];
            // Start markers are skipped because the shared tables already supplied the one the
            // stream needs.
            if (marker == 0xD8)
                continue;
            // An end marker before any scan leaves the loop and reaches the throw below, so a
            // strip without image data counts as damaged.
            if (marker == 0xD9)
                break;
            if (position + 2 > length)
                VYT_THROW("Can't process JPEG data");
            // The length counts its own two bytes, hence the minimum of 2. A frame header with
            // three components has 8 + 3 * 3 = 17, stored as 00 11.
            const size_t segment = (size_t(strip[position]) << 8) | strip[position + 1];
            if (segment < 2 || position + segment > length)
                VYT_THROW("Can't process JPEG data");
            const uint8_t* body = strip + position; // the length field, then the segment's content
            const size_t next = position + segment;
            switch (marker) {
            case 0xC0:
            case 0xC1:
            case 0xC3:
            case 0xC9:
            case 0xCA: {
                // One frame header serves the whole stream, so those of later strips are passed
                // over; this break leaves the switch, not the loop.
                if (index != 0)
                    break;
                // precision, height, width, component count, 3 bytes per component
                if (segment < 8)
                    VYT_THROW("Can't process JPEG data");
                const uint32_t stripHeight = (uint32_t(body[3]) << 8) | body[4];
                const uint32_t frameWidth = (uint32_t(body[5]) << 8) | body[6];
                const uint32_t components = body[7];
                if (segment < 8 + 3 * components || components == 0)
                    VYT_THROW("Can't process JPEG data");
                uint32_t maxH = 1, maxV = 1;
                for (uint32_t c = 0; c < components; ++c) {
                    // The high four bits hold the horizontal factor and the low four the vertical
                    // one. 0x22 gives 2 and 2, so an MCU covers 16 by 16 pixels.
                    const uint8_t factors = body[8 + 3 * c + 1];
                    maxH = std::max<uint32_t>(maxH, factors >> 4);
                    maxV = std::max<uint32_t>(maxV, factors & 0x0F);
                }
                // The joined frame keeps this header's width, so it must be the page's width, and
                // the page height has to fit the header's 16-bit field.
                if (frameWidth != imageWidth || stripHeight == 0 || imageHeight > 65535)
                    return JoinResult::CannotJoin;
                // Strips follow each other as restart intervals only when
                // each fills whole MCU rows.
                if (stripHeight < imageHeight && stripHeight % (8 * maxV) != 0)
                    return JoinResult::CannotJoin;
                // Counts the MCUs in one strip, rounding up both ways. At 1000 pixels wide with
                // factors of 2, a strip of 16 rows has 1015 / 16 = 63 across and 31 / 16 = 1 down,
                // so the interval is 63.
                const uint64_t interval = uint64_t((frameWidth + 8 * maxH - 1) / (8 * maxH)) *
                                          ((stripHeight + 8 * maxV - 1) / (8 * maxV));
                const bool oneStrip = stripHeight >= imageHeight;
                // The restart interval is a 16-bit field, so a larger count rules out joining
                // unless a single strip covers the image and needs no restarts.
                if (interval == 0 || (interval > 65535 && !oneStrip))
                    return JoinResult::CannotJoin;
                sawFrame = true;
                output.push_back(0xFF);
                output.push_back(marker);
                const size_t copied = output.size();
                output.insert(output.end(), body, body + segment);
                // The copied header still states the height of one strip, so it is overwritten
                // with that of the page: 1000 is written as 03 E8.
                output[copied + 3] = static_cast<uint8_t>(imageHeight >> 8);
                output[copied + 4] = static_cast<uint8_t>(imageHeight);
                // A single strip needs no restart interval (and may not fit one).
                if (interval <= 65535) {
                    // A restart interval segment: its marker, a length of 4 and the count, so an
                    // interval of 63 ends in 00 3F.
                    const uint8_t restart[6] = {0xFF, 0xDD, 0x00, 0x04, static_cast<uint8_t>(interval >> 8),
                                                static_cast<uint8_t>(interval)};
                    output.insert(output.end(), restart, restart + 6);
                }
                break;
            }
            case 0xC2:
            case 0xC5:
            case 0xC6:
            case 0xC7:
            case 0xCB:
            case 0xCD:
            case 0xCE:
            case 0xCF:
            case 0xDD:
                // Frames that restart intervals cannot join, and a strip's
                // own restart interval.
                return JoinResult::CannotJoin;
            case 0xC4:
            case 0xDB:
                // Later strips' tables would land inside the joined scan,
                // where no table may change.
                if (index != 0)
                    return JoinResult::CannotJoin;
                output.push_back(0xFF);
                output.push_back(marker);
                output.insert(output.end(), body, body + segment);
                break;
            case 0xDA: {
                if (index == 0) {
                    // The frame header must have come first.
                    if (!sawFrame)
                        return JoinResult::CannotJoin;
                    output.push_back(0xFF);
                    output.push_back(marker);
                    output.insert(output.end(), body, body + segment);
                } else {
                    // A later strip's scan header is dropped and a restart marker takes its place,
                    // since the data continues the scan begun by strip 0. The marker cycles
                    // through eight values: strip 1 gets D0, strip 8 gets D7 and strip 9 gets D0
                    // again.
                    output.push_back(0xFF);
                    output.push_back(static_cast<uint8_t>(0xD0 + ((index - 1) % 8)));
                }
                size_t end = length;
                // An end marker here would stop a decoder in the middle of the joined image.
                // Comparing with next keeps the cut inside the scan data, even when that is empty.
                if (end >= next + 2 && strip[end - 2] == 0xFF && strip[end - 1] == 0xD9)
                    end -= 2;
                output.insert(output.end(), strip + next, strip + end);
                return JoinResult::Joined;
            }
            // Other segments, such as application data and comments, aren't copied into the joined
            // stream.
            default:
                break;
            }
            position = next;
        }
        VYT_THROW("Can't process JPEG data");
    }
    VYT_CATCH
}

} // namespace ZRN
