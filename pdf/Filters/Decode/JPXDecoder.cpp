/*
 * Decodes a JPEG 2000 image from memory and writes it as rows of interleaved samples. OpenJPEG
 * pulls its input through the Read, Skip and Seek callbacks, which share one MemoryStream.
 * DecodeImage reads the header first and checks dimensions, precisions and total size before
 * opj_decode is allowed to allocate for the samples. It then builds lookup tables per component,
 * so that the pixel loop needs neither division nor rounding. Decode turns failures into an
 * exception or just a log entry, depending on how many rows DecodeImage reported as written.
 */
#include "pdf/Filters/Decode/JPXDecoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/DataSourceDecoder.h"

#include <openjpeg.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace PDF {

namespace {

// A view of the caller's bytes, not a copy. The callbacks keep position between 0 and size, so
// size - position can't wrap.
struct MemoryStream {
    const uint8_t* data;
    size_t size;
    size_t position;
};

// OpenJPEG expects -1, not 0, at the end of the data. A request for 100 bytes with 30 left returns
// 30, and the next one returns -1.
OPJ_SIZE_T Read(void* buffer, OPJ_SIZE_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    if (stream->position >= stream->size)
        return static_cast<OPJ_SIZE_T>(-1);
    OPJ_SIZE_T available = std::min<OPJ_SIZE_T>(count, stream->size - stream->position);
    std::memcpy(buffer, stream->data + stream->position, available);
    stream->position += available;
    return available;
}

// Skips stop at the ends of the data but report the full count, so that a
// box reaching past the end of truncated data reads as the end of the data.
OPJ_OFF_T Skip(OPJ_OFF_T count, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    if (count < 0)
        stream->position -= std::min<size_t>(stream->position, static_cast<size_t>(-count));
    else
        stream->position += std::min<size_t>(stream->size - stream->position, static_cast<size_t>(count));
    return count;
}

OPJ_BOOL Seek(OPJ_OFF_T offset, void* user) {
    auto* stream = static_cast<MemoryStream*>(user);
    // The sign is tested before the cast, which would turn a negative offset into a huge one. An
    // offset equal to size is accepted; the next Read then reports the end.
    if (offset < 0 || static_cast<uint64_t>(offset) > stream->size)
        return OPJ_FALSE;
    stream->position = static_cast<size_t>(offset);
    return OPJ_TRUE;
}

// OpenJPEG's messages end with a line feed; nothing may escape into the library.
std::string Trimmed(const char* message) {
    // A null message becomes an empty string, as std::string can't be built from null.
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void OnError(const char* message, void*) {
    try {
        // The message is passed as an argument, not as the format, so percent signs in it are
        // printed as they are.
        LOG_ERROR("JPX: %s", Trimmed(message).c_str());
    } catch (...) {
    }
}

void OnWarning(const char* message, void*) {
    try {
        LOG_WARNING("JPX: %s", Trimmed(message).c_str());
    } catch (...) {
    }
}

// With these deleters the OpenJPEG objects are released however DecodeImage is left, also when it
// throws halfway.
struct CodecDeleter {
    void operator()(opj_codec_t* codec) const { opj_destroy_codec(codec); }
};
struct StreamDeleter {
    void operator()(opj_stream_t* stream) const { opj_stream_destroy(stream); }
};
struct ImageDeleter {
    void operator()(opj_image_t* image) const { opj_image_destroy(image); }
};

// A JP2 file opens with a signature box: four bytes of length, then this type. Data without it is
// taken to be a bare codestream.
bool IsJP2File(const uint8_t* data, size_t size) {
    return size >= 8 && std::memcmp(data + 4, "jP  ", 4) == 0;
}

// Where each image column (or row) finds its sample in a component stored at
// 1/step of the reference grid.
std::vector<uint32_t> SampleMap(uint32_t imageStart, uint32_t count, uint32_t step, uint32_t componentStart,
                                uint32_t componentCount) {
    std::vector<uint32_t> map(count);
    for (uint32_t i = 0; i < count; ++i) {
        // With imageStart 1, step 2 and componentStart 1, the first four positions give -1, 0, 0
        // and 1, and the clamp turns the -1 into 0. Hence the signed 64-bit arithmetic. The clamp
        // needs componentCount to be at least 1, which DecodeImage checks before calling.
        int64_t index = int64_t((uint64_t(imageStart) + i) / step) - int64_t(componentStart);
        map[i] = static_cast<uint32_t>(std::clamp<int64_t>(index, 0, int64_t(componentCount) - 1));
    }
    return map;
}

// Component values (offset when signed) to output samples of the full 8- or
// 16-bit range.
std::vector<uint16_t> ScaleTable(const opj_image_comp_t& component, int outputBits) {
    // Precision must be 1 to 16: zero would make top 0 and the division below impossible, and 16
    // already means a table of 65536 entries.
    const uint32_t top = (1u << component.prec) - 1;
    const uint32_t outputTop = (1u << outputBits) - 1;
    std::vector<uint16_t> table(size_t(top) + 1);
    // Adding top / 2 rounds to nearest. Five bits to eight: top is 31, so value 10 becomes (2550 +
    // 15) / 31 = 82, and 31 becomes 255.
    for (uint32_t v = 0; v <= top; ++v)
        table[v] = static_cast<uint16_t>((uint64_t(v) * outputTop + top / 2) / top);
    return table;
}

// rowsWritten and outputFailed are references so that their values survive a throw; Decode needs
// them to judge the failure.
void DecodeImage(const uint8_t* data, size_t size, std::ostream& output, uint64_t& rowsWritten, bool& outputFailed) {
    VYT_TRY {
        std::unique_ptr<opj_codec_t, CodecDeleter> codec(
            opj_create_decompress(IsJP2File(data, size) ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K));
        if (!codec)
            VYT_THROW("Can't create JPX decoder");
        opj_set_error_handler(codec.get(), OnError, nullptr);
        opj_set_warning_handler(codec.get(), OnWarning, nullptr);
        opj_dparameters_t parameters;
        opj_set_default_decoder_parameters(&parameters);
        if (!opj_setup_decoder(codec.get(), &parameters))
            VYT_THROW("Can't set the JPX decoder up");
        // Truncated codestreams decode as far as they go.
        opj_decoder_set_strict_mode(codec.get(), OPJ_FALSE);

        MemoryStream memory{data, size, 0};
        std::unique_ptr<opj_stream_t, StreamDeleter> stream(opj_stream_create(OPJ_J2K_STREAM_CHUNK_SIZE, OPJ_TRUE));
        if (!stream)
            VYT_THROW("Can't create JPX stream");
        opj_stream_set_user_data(stream.get(), &memory, nullptr);
        opj_stream_set_user_data_length(stream.get(), size);
        opj_stream_set_read_function(stream.get(), Read);
        opj_stream_set_skip_function(stream.get(), Skip);
        opj_stream_set_seek_function(stream.get(), Seek);

        opj_image_t* header = nullptr;
        bool headerRead = opj_read_header(stream.get(), codec.get(), &header);
        std::unique_ptr<opj_image_t, ImageDeleter> image(header);
        if (!headerRead || !image)
            VYT_THROW("Can't read JPX header");

        const uint32_t components = image->numcomps;
        if (components == 0 || image->x1 <= image->x0 || image->y1 <= image->y0)
            VYT_THROW("Empty JPX image");
        const uint32_t width = image->x1 - image->x0;
        const uint32_t height = image->y1 - image->y0;
        int outputBits = 8;
        for (uint32_t c = 0; c < components; ++c) {
            const opj_image_comp_t& component = image->comps[c];
            // This range is what ScaleTable and the shifts in the pixel loop rely on.
            if (component.prec < 1 || component.prec > 16)
                VYT_THROW("Unsupported JPX sample precision %u", component.prec);
            // SampleMap divides by these steps.
            if (component.dx == 0 || component.dy == 0)
                VYT_THROW("Bad JPX component sampling");
            // One deep component widens the whole image: precisions 8, 8 and 12 give two bytes for
            // each of the three samples.
            if (component.prec > 8)
                outputBits = 16;
        }
        const uint64_t sampleBytes = outputBits / 8;
        // The library holds every sample as a 32-bit integer while decoding:
        // that, not the smaller output, is what a hostile header inflates.
        const uint64_t samples = uint64_t(width) * height * components;
        if (samples * std::max<uint64_t>(sampleBytes, sizeof(OPJ_INT32)) > DataSourceDecoder::GetDecodedSizeLimit())
            VYT_THROW("Decoded data exceeds limit");

        if (!opj_decode(codec.get(), stream.get(), image.get()))
            VYT_THROW("Can't decode JPX data");
        opj_end_decompress(codec.get(), stream.get());

        std::vector<std::vector<uint32_t>> columns(components);
        std::vector<std::vector<uint32_t>> rows(components);
        std::vector<std::vector<uint16_t>> scales(components);
        for (uint32_t c = 0; c < components; ++c) {
            const opj_image_comp_t& component = image->comps[c];
            // A component can still lack samples after a decode that reported success, since
            // strict mode is off. Zero sizes would also break the clamp in SampleMap.
            if (!component.data || component.w == 0 || component.h == 0)
                VYT_THROW("No JPX data for component %u", c);
            columns[c] = SampleMap(image->x0, width, component.dx, component.x0, component.w);
            rows[c] = SampleMap(image->y0, height, component.dy, component.y0, component.h);
            scales[c] = ScaleTable(component, outputBits);
        }

        std::vector<uint8_t> row(size_t(width) * components * sampleBytes);
        for (uint32_t y = 0; y < height; ++y) {
            // Each component is written in its own pass over the row, stepping over the others:
            // with three 8-bit components, the second fills bytes 1, 4, 7 and so on.
            for (uint32_t c = 0; c < components; ++c) {
                const opj_image_comp_t& component = image->comps[c];
                // Rows in a component are component.w samples long, which is less than the image
                // width when it is subsampled.
                const OPJ_INT32* samples = component.data + size_t(rows[c][y]) * component.w;
                // Signed 8-bit values from -128 to 127 get 128 added and become 0 to 255.
                const int32_t offset = component.sgnd ? 1 << (component.prec - 1) : 0;
                const int32_t top = (1 << component.prec) - 1;
                const std::vector<uint16_t>& scale = scales[c];
                const std::vector<uint32_t>& column = columns[c];
                uint8_t* out = row.data() + c * sampleBytes;
                const size_t step = components * sampleBytes;
                for (uint32_t x = 0; x < width; ++x, out += step) {
                    // Decoded values can lie outside the declared precision; the clamp keeps the
                    // index inside the scale table.
                    uint16_t value = scale[std::clamp(samples[column[x]] + offset, 0, top)];
                    if (sampleBytes == 2) {
                        out[0] = static_cast<uint8_t>(value >> 8);
                        out[1] = static_cast<uint8_t>(value);
                    } else {
                        out[0] = static_cast<uint8_t>(value);
                    }
                }
            }
            // Set before the write and cleared after it, so that a stream which throws by itself
            // is also counted as an output failure.
            outputFailed = true;
            output.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
            if (!output)
                VYT_THROW("Output stream write error");
            outputFailed = false;
            ++rowsWritten;
        }
    }
    VYT_CATCH
}

} // namespace

JPXDecoder::~JPXDecoder() = default;

void JPXDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        uint64_t rowsWritten = 0;
        bool outputFailed = false;
        try {
            DecodeImage(data, size, output, rowsWritten, outputFailed);
        } catch (...) {
            LogCodecFailure();
            // Once a full row is out, a decoding failure is only logged and the rows are kept. A
            // failing output is reported in either case, as the caller would otherwise take the
            // result for complete.
            if (rowsWritten == 0 || outputFailed)
                VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
