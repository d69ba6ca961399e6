/*
 * Turns a JPEG stream into a RasterImage, either with decoded samples or with its DCT coefficients
 * rewritten into a new JPEG. A Decoder owns the libjpeg state and the stream source; reading the
 * header also gathers the EXIF and ICC segments, from which resolution, metadata and colour space
 * are then derived. Helpers that call into libjpeg set their own jump point and return false on
 * failure, and raise turns the stored error into an exception once that frame has returned. The
 * header must be read before anything uses the image's dimensions, and size checks come before the
 * large allocations.
 */
#include "imaging/Objects/RasterImage/JpegRasterImageReader.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/ColorSpace.h"
#include "imaging/Objects/RasterImage/JpegUtils.h"
#include "imaging/Objects/RasterImage/RasterDataRefused.h"
#include "imaging/Objects/RasterImage/RasterImage.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/JpegErrorManager.h"

#include <exiv2/exiv2.hpp>

#include <cstring>
#include <map>

namespace ZRN {

namespace {

// What libjpeg touches lives here, outside the frames that call setjmp;
// those frames hold plain data only, since a longjmp skips destructors.
struct Decompression {
    // Compression and decompression state is held by address inside libjpeg, which also reaches
    // the error manager through cinfo.err, so this struct must stay where it is while in use.
    jpeg_decompress_struct cinfo;
    PDF::JpegErrorManager error;
};

struct Compression {
    jpeg_compress_struct cinfo;
    PDF::JpegErrorManager error;
};

// Creation has to come first because jpeg_create_decompress zeroes the struct apart from err and
// client_data; a source or marker processor set earlier would be lost. The processors must in turn
// be in place before jpeg_read_header meets the segments. False leaves the reason in state->error.
bool readHeader(Decompression* state, JpegUtils::TJpegStreamSourceManager* source, bool withIcc) {
    // The jump point is valid just while this frame is alive, so decodeRows and transcode have to
    // set it again before they call libjpeg.
    if (setjmp(state->error.jump))
        return false;
    jpeg_create_decompress(&state->cinfo);
    source->Attach(&state->cinfo);
    jpeg_set_marker_processor(&state->cinfo, JPEG_APP0 + 1, JpegUtils::ReadAppMarker);
    if (withIcc)
        jpeg_set_marker_processor(&state->cinfo, JPEG_APP0 + 2, JpegUtils::ReadIccMarker);
    // The source reports the end of input as a suspension, so a file that ends inside its header
    // arrives here as a result other than JPEG_HEADER_OK and not as a jump.
    if (jpeg_read_header(&state->cinfo, TRUE) != JPEG_HEADER_OK) {
        state->error.failure = "Can't read";
        return false;
    }
    return true;
}

// Needs a header already read and a buffer of at least stride * output_height bytes. Rows go
// straight into it without an intermediate copy.
bool decodeRows(Decompression* state, uint8_t* samples, size_t stride) {
    if (setjmp(state->error.jump))
        return false;
    jpeg_decompress_struct& cinfo = state->cinfo;
    if (!jpeg_start_decompress(&cinfo)) {
        state->error.failure = "Can't read";
        return false;
    }
    JSAMPROW rows[16];
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg may deliver fewer rows than asked, so the loop goes by output_scanline. With 20
        // rows and 16 delivered, the next request is for 4, and no row pointer lies past the end
        // of the buffer.
        JDIMENSION want = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
        for (JDIMENSION i = 0; i < want; ++i)
            rows[i] = samples + size_t(cinfo.output_scanline + i) * stride;
        // Zero rows means the source ran dry: a truncated file fails here instead of returning a
        // partly filled picture.
        if (jpeg_read_scanlines(&cinfo, rows, want) == 0) {
            state->error.failure = "Can't read";
            return false;
        }
    }
    return true;
}

// Copies quantised coefficients without an inverse transform, so no quality is lost. Both codecs
// have their own error manager, hence two jump points. The coefficient arrays belong to the input,
// which must therefore stay alive until jpeg_finish_compress is done.
bool transcode(Decompression* in, Compression* out, JpegUtils::TJpegMemoryDestinationManager* destination) {
    if (setjmp(in->error.jump))
        return false;
    if (setjmp(out->error.jump)) {
        // The caller looks at the input's error alone, so a failure on the writing side is carried
        // over to it.
        in->error.failure = out->error.failure;
        std::memcpy(in->error.message, out->error.message, sizeof(in->error.message));
        return false;
    }
    jvirt_barray_ptr* coefficients = jpeg_read_coefficients(&in->cinfo);
    if (!coefficients) {
        in->error.failure = "Can't read";
        return false;
    }
    jpeg_create_compress(&out->cinfo);
    // Attached after jpeg_create_compress, which would otherwise clear the dest pointer.
    destination->Attach(&out->cinfo);
    jpeg_copy_critical_parameters(&in->cinfo, &out->cinfo);
    jpeg_write_coefficients(&out->cinfo, coefficients);
    jpeg_finish_compress(&out->cinfo);
    return true;
}

// To be called from C++ frames after the libjpeg call has returned, never from inside a callback.
// A missing failure text becomes "Jpeg error"; as that says nothing of the cause, libjpeg's own
// message is logged with it.
[[noreturn]] void raise(const PDF::JpegErrorManager& error) {
    const char* failure = error.failure ? error.failure : "Jpeg error";
    if (std::strcmp(failure, "Jpeg error") == 0)
        LOG_ERROR("JPEG: %s", error.message);
    VYT_THROW("%s", failure);
}

// Owns a decompressor from its creation to its end.
class Decoder {
public:
    explicit Decoder(std::istream& stream) : source(stream) {
        // Zeroing comes before the error manager is attached, which it would wipe. It also lets
        // the destructor run if creation failed or was not reached, since jpeg_destroy passes over
        // a struct whose memory manager is null.
        std::memset(&state, 0, sizeof(state));
        state.cinfo.err = state.error.Attach("JPEG: ", false);
        // A read image is the file's or nothing: missing scan data is not
        // filled in with grey.
        state.error.failOnCorruptData = true;
    }
    ~Decoder() { jpeg_destroy_decompress(&state.cinfo); }

    void ReadHeader(bool withIcc) {
        if (!readHeader(&state, &source, withIcc))
            raise(state.error);
    }

    Decompression state;
    JpegUtils::TJpegStreamSourceManager source;
};

// Dots per inch once resolutionOf has returned it; until then 0 on an axis means that no usable
// value was found.
struct Resolution {
    int32_t x = 0;
    int32_t y = 0;
};

// Rounds to the nearest whole number: 118 per centimetre gives 299.72, which becomes 300.
int32_t perInch(double perCentimetre) {
    return static_cast<int32_t>(perCentimetre * 2.54 + 0.5);
}

// The range is tested before the cast because converting a double that does not fit an int32_t is
// undefined. Zero, negative, NaN and huge values give 0, meaning none; 299.6 gives 300.
int32_t clampResolution(double value) {
    return value > 0 && value < 1e6 ? static_cast<int32_t>(value + 0.5) : 0;
}

// EXIF's resolution (and, when asked, the metadata); damaged EXIF is logged
// and what was read before stands.
Resolution exifResolution(const std::vector<uint8_t>& exif, std::map<std::string, std::string>* metadata) {
    Resolution result;
    // The first six bytes are the "Exif" identifier and its two zero bytes; the TIFF structure
    // that the parser expects starts after them.
    if (exif.size() <= 6)
        return result;
    try {
        Exiv2::ExifData data;
        Exiv2::ExifParser::decode(data, exif.data() + 6, static_cast<uint32_t>(exif.size() - 6));
        auto find = [&](const char* key) { return data.findKey(Exiv2::ExifKey(key)); };
        auto x = find("Exif.Image.XResolution");
        if (x != data.end() && x->count() > 0)
            result.x = clampResolution(x->toFloat());
        auto y = find("Exif.Image.YResolution");
        if (y != data.end() && y->count() > 0)
            result.y = clampResolution(y->toFloat());
        auto unit = find("Exif.Image.ResolutionUnit");
        // The count is tested first because toLong reads the first component, which an empty value
        // does not have.
        long unitValue = unit != data.end() && unit->count() > 0 ? unit->toLong() : 0;
        if (metadata) {
            auto model = find("Exif.Image.Model");
            auto date = find("Exif.Image.DateTime");
            auto orientation = find("Exif.Image.Orientation");
            std::string camera = model != data.end() ? model->toString() : std::string();
            std::string taken = date != data.end() ? date->toString() : std::string();
            long turn = orientation != data.end() && orientation->count() > 0 ? orientation->toLong() : 0;
            std::string turnText = turn > 0 ? std::to_string(turn) : std::string();
            // Absent or empty tags add no key, so the map stays empty for a file without these
            // tags and the caller can skip SetMetadata.
            if (!camera.empty())
                (*metadata)["camera"] = camera;
            if (!taken.empty())
                (*metadata)["dateTaken"] = taken;
            if (!turnText.empty())
                (*metadata)["orientation"] = turnText;
            LOG_TRACE("camera=[%s] dateTaken=[%s] orientation=[%s]", camera.c_str(), taken.c_str(), turnText.c_str());
        }
        // Unit 3 is EXIF's code for centimetres. Values with another unit, or with none, are taken
        // as dots per inch.
        if (result.x > 0 && result.y > 0 && unitValue == 3) {
            result.x = perInch(result.x);
            result.y = perInch(result.y);
        }
        LOG_TRACE("EXIF res: %ix%i", result.x, result.y);
    } catch (const std::exception& e) {
        LOG_ERROR("Exception: %s", e.what());
    } catch (...) {
        LOG_ERROR("Unknown exception");
    }
    return result;
}

// EXIF wins if both of its axes are usable, then JFIF, then 72. A file with just XResolution falls
// through to JFIF, so the axes are not mixed from two sources. Metadata is filled in even when the
// EXIF resolution is not used.
Resolution resolutionOf(const jpeg_decompress_struct& cinfo, const JpegUtils::TJpegStreamSourceManager& source,
                        std::map<std::string, std::string>* metadata) {
    Resolution exif;
    const std::vector<uint8_t>& block = source.GetMarker("exif");
    if (!block.empty())
        exif = exifResolution(block, metadata);
    if (exif.x > 0 && exif.y > 0)
        return exif;
    Resolution jfif;
    // A density of 1 on either axis is not taken as a resolution; JFIF files commonly write 1x1 to
    // state no more than square pixels.
    if (cinfo.saw_JFIF_marker && cinfo.X_density > 1 && cinfo.Y_density > 1) {
        LOG_TRACE("JFIF res %ix%i unit=%i", cinfo.X_density, cinfo.Y_density, cinfo.density_unit);
        // Unit 2 is JFIF's code for dots per centimetre, so 118 becomes 300.
        if (cinfo.density_unit == 2) {
            jfif.x = perInch(cinfo.X_density);
            jfif.y = perInch(cinfo.Y_density);
        } else {
            jfif.x = cinfo.X_density;
            jfif.y = cinfo.Y_density;
        }
        return jfif;
    }
    LOG_TRACE("There is no resolution info for the loading JPEG");
    return {72, 72};
}

RasterImageDescriptor describe(const jpeg_decompress_struct& cinfo, const Resolution& resolution,
                               const ColorManager& manager) {
    RasterImageDescriptor descriptor;
    descriptor.width = static_cast<int32_t>(cinfo.image_width);
    descriptor.height = static_cast<int32_t>(cinfo.image_height);
    descriptor.bitsPerComponent = cinfo.data_precision;
    descriptor.xResolution = resolution.x;
    descriptor.yResolution = resolution.y;
    // jpeg_read_header has already picked the output space: YCbCr files come out as RGB and YCCK
    // as CMYK. A component count it has no default for, such as two, ends in the exception below.
    const char* name = cinfo.out_color_space == JCS_GRAYSCALE ? "DeviceGray"
                       : cinfo.out_color_space == JCS_RGB     ? "DeviceRGB"
                       : cinfo.out_color_space == JCS_CMYK    ? "DeviceCMYK"
                                                              : nullptr;
    if (!name)
        VYT_THROW("Unsupported colorspace");
    descriptor.colorSpace = manager.GetColorSpace(name, false);
    if (!descriptor.colorSpace)
        VYT_THROW("Can't find color space '%s'", name);
    return descriptor;
}

// Coefficient memory of a kept image: two bytes per coefficient of every
// component, blocks rounded up per MCU.
uint64_t coefficientBytes(const jpeg_decompress_struct& cinfo) {
    uint64_t total = 0;
    int maxH = 1, maxV = 1;
    for (int i = 0; i < cinfo.num_components; ++i) {
        maxH = std::max(maxH, cinfo.comp_info[i].h_samp_factor);
        maxV = std::max(maxV, cinfo.comp_info[i].v_samp_factor);
    }
    // Rounding up to whole MCUs matters because libjpeg stores padded blocks. A 100x100 image with
    // 2x2 luma sampling has 7x7 MCUs, so 196 luma and 2 * 49 chroma blocks, or 294 * 128 = 37632
    // bytes.
    const uint64_t mcusX = (uint64_t(cinfo.image_width) + 8 * maxH - 1) / (8 * maxH);
    const uint64_t mcusY = (uint64_t(cinfo.image_height) + 8 * maxV - 1) / (8 * maxV);
    for (int i = 0; i < cinfo.num_components; ++i)
        total += mcusX * cinfo.comp_info[i].h_samp_factor * mcusY * cinfo.comp_info[i].v_samp_factor * 64 * 2;
    return total;
}

// Huffman-coded scans spend at least one bit on the DC coefficient of every
// block, and every MCU holds a block of each component: a file shorter than
// that cannot hold the frame its header claims. Arithmetic coding has no
// such floor.
void checkScanCanFit(const jpeg_decompress_struct& cinfo, uint64_t fileSize) {
    if (cinfo.arith_code)
        return;
    int maxH = 1, maxV = 1;
    for (int i = 0; i < cinfo.num_components; ++i) {
        maxH = std::max(maxH, cinfo.comp_info[i].h_samp_factor);
        maxV = std::max(maxV, cinfo.comp_info[i].v_samp_factor);
    }
    const uint64_t mcus = ((uint64_t(cinfo.image_width) + 8 * maxH - 1) / (8 * maxH)) *
                          ((uint64_t(cinfo.image_height) + 8 * maxV - 1) / (8 * maxV));
    // For 1000x1000 with three components and 2x2 luma sampling there are 63 * 63 = 3969 MCUs, so
    // a file under 3969 * 3 / 8 = 1488 bytes is refused before memory is set aside for its
    // samples.
    if (fileSize < mcus * uint64_t(cinfo.num_components) / 8)
        VYT_REFUSE_RASTER("Image data too short");
}

// Size of the whole stream, not of what is left. The position is put back because the source goes
// on reading from there. A stream that cannot tell its end counts as 0 bytes.
uint64_t streamSize(std::istream& stream) {
    // Filling the source's buffer from a small file has already hit the end, and tellg would
    // return -1 while that state is set.
    stream.clear();
    const std::streampos position = stream.tellg();
    stream.seekg(0, std::ios::end);
    const std::streampos end = stream.tellg();
    stream.clear();
    stream.seekg(position);
    return end < 0 ? 0 : uint64_t(end);
}

} // namespace

// The level is a global setting of the library, so it also silences other users of exiv2 in the
// process.
JpegRasterImageReader::JpegRasterImageReader() {
    // exiv2 would write its complaints about damaged EXIF to stderr.
    Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
}

// Matches the start-of-image marker and the 0xFF that opens the next one; fewer than three bytes
// are no match.
bool JpegRasterImageReader::_CheckSignature(std::istream& stream) {
    uint8_t start[4] = {0, 0, 0, 0};
    size_t got = peekStart(stream, start, 4);
    return got >= 3 && start[0] == 0xFF && start[1] == 0xD8 && start[2] == 0xFF;
}

// The page number is ignored. The fit check runs right after the header, before samples or
// coefficients are allocated. The CMYK flag comes from libjpeg's output space, so an embedded
// profile that changes the descriptor does not affect the inversion.
std::shared_ptr<RasterImage> JpegRasterImageReader::_ReadStream(std::istream& stream, int32_t, bool decode) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = lockColorManager();
        stream.clear();
        stream.seekg(0);
        Decoder decoder(stream);
        decoder.ReadHeader(true);
        jpeg_decompress_struct& cinfo = decoder.state.cinfo;
        checkScanCanFit(cinfo, streamSize(stream));

        std::map<std::string, std::string> metadata;
        Resolution resolution = resolutionOf(cinfo, decoder.source, &metadata);
        RasterImageDescriptor descriptor = describe(cinfo, resolution, *manager);
        LOG_TRACE("w=%i h=%i rx=%i ry=%i cs=%i", descriptor.width, descriptor.height, descriptor.xResolution,
                  descriptor.yResolution, static_cast<int>(cinfo.out_color_space));
        const bool cmyk = cinfo.out_color_space == JCS_CMYK;
        const size_t stride = size_t(cinfo.image_width) * size_t(cinfo.num_components);
        applyEmbeddedProfile(decoder.source.GetIccProfile(), descriptor, *manager);

        std::shared_ptr<RasterImage> image = RasterImage::Create(descriptor);
        if (!metadata.empty())
            image->SetMetadata(metadata);

        std::shared_ptr<PDF::MemoryDataSource> data = PDF::MemoryDataSource::Create();
        if (decode) {
            if (cinfo.data_precision != 8)
                VYT_THROW("Unsupported JPEG precision %i", cinfo.data_precision);
            size_t size = descriptor.GetCheckedDataSize(false);
            // decodeRows writes by stride, while the buffer is sized from the descriptor.
            // Requiring both to agree keeps it from writing past the end if the colour space has
            // another number of components than the file.
            if (size != stride * cinfo.image_height)
                VYT_THROW("Unexpected JPEG layout");
            std::vector<uint8_t> samples = NewSampleBuffer(size);
            if (!decodeRows(&decoder.state, samples.data(), stride))
                raise(decoder.state.error);
            if (cmyk)
                for (uint8_t& byte : samples)
                    byte = static_cast<uint8_t>(~byte);
            data->AddFilter(PDF::Filter::Create(PDF::FilterType::FlateDecode, false));
            data->SwapData(samples);
        } else {
            // jpeg_read_coefficients holds the complete image in memory, so its size is put to the
            // check before transcode starts.
            RasterImageDescriptor::CheckBufferSize(coefficientBytes(cinfo));
            Compression compression;
            std::memset(&compression, 0, sizeof(compression));
            compression.cinfo.err = compression.error.Attach("JPEG: ", false);
            JpegUtils::TJpegMemoryDestinationManager destination;
            bool done = transcode(&decoder.state, &compression, &destination);
            // Destroyed before the result is looked at, so that success and failure both release
            // it. The zeroed struct makes this valid even if transcode failed before creating the
            // compressor.
            jpeg_destroy_compress(&compression.cinfo);
            if (!done)
                raise(decoder.state.error);
            std::vector<uint8_t>& output = destination.GetOutput();
            // The destination grows its buffer in advance; cutting it to the written length drops
            // the unused tail.
            output.resize(destination.GetLength());
            data->AddFilter(PDF::Filter::Create(PDF::FilterType::DCTDecode, true));
            data->SwapData(output);
            // Kept data cannot be inverted sample by sample, so reversed ranges for the four
            // channels do the job of the complement in the decoded branch: 255 reads as 0.
            if (cmyk)
                image->SetDecode({1, 0, 1, 0, 1, 0, 1, 0});
        }
        image->SetData(data);
        return image;
    }
    VYT_CATCH
}

// Gives a description without sample data. EXIF is still collected because the resolution may come
// from it, but ICC segments are not, so an image with an embedded profile is reported in its
// device colour space.
std::shared_ptr<RasterImage> JpegRasterImageReader::_PeekStream(std::istream& stream, int32_t) {
    VYT_TRY {
        std::shared_ptr<ColorManager> manager = lockColorManager();
        stream.clear();
        stream.seekg(0);
        Decoder decoder(stream);
        decoder.ReadHeader(false);
        Resolution resolution = resolutionOf(decoder.state.cinfo, decoder.source, nullptr);
        return RasterImage::Create(describe(decoder.state.cinfo, resolution, *manager));
    }
    VYT_CATCH
}

} // namespace ZRN
