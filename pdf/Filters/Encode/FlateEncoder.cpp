#include "pdf/Filters/Encode/FlateEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/CodecFailure.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>

namespace PDF {

namespace {

constexpr size_t blockSize = 64 * 1024;

// One deflate state per thread, reset for each stream: a fresh state per
// stream allocated, cleared and freed some 270 KB, which cost more than
// compressing the few kilobytes of a typical page's content. A reset state
// compresses exactly as a new one does.
class Deflater {
public:
    Deflater() {
        std::memset(&m_stream, 0, sizeof m_stream);
        if (deflateInit(&m_stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            VYT_THROW("deflateInit");
    }
    ~Deflater() { deflateEnd(&m_stream); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // A state left in mid-stream by a failure is reset before its next use.
    z_stream& Begin() {
        if (deflateReset(&m_stream) != Z_OK)
            VYT_THROW("deflateReset");
        return m_stream;
    }
    // Room for compressed bytes, kept between streams and never cleared.
    uint8_t* Output() { return m_output.get(); }

private:
    z_stream m_stream;
    std::unique_ptr<uint8_t[]> m_output{new uint8_t[blockSize]};
};

void deflateAll(const uint8_t* data, size_t size, std::ostream& output) {
    thread_local Deflater deflater;
    z_stream& stream = deflater.Begin();
    uint8_t* buffer = deflater.Output();
    size_t remaining = size;
    const uint8_t* next = data;
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        if (stream.avail_in == 0 && remaining > 0) {
            size_t chunk = std::min<size_t>(remaining, std::numeric_limits<uInt>::max());
            stream.next_in = const_cast<Bytef*>(next);
            stream.avail_in = static_cast<uInt>(chunk);
            next += chunk;
            remaining -= chunk;
        }
        stream.next_out = buffer;
        stream.avail_out = static_cast<uInt>(blockSize);
        result = deflate(&stream, remaining == 0 ? Z_FINISH : Z_NO_FLUSH);
        switch (result) {
        case Z_NEED_DICT:
            VYT_THROW("deflate: Z_NEED_DICT");
        case Z_MEM_ERROR:
            VYT_THROW("deflate: Z_MEM_ERROR");
        case Z_DATA_ERROR:
            VYT_THROW("deflate: Z_DATA_ERROR");
        case Z_STREAM_ERROR:
            VYT_THROW("deflate: Z_STREAM_ERROR");
        default:
            break;
        }
        size_t produced = blockSize - stream.avail_out;
        if (produced) {
            output.write(reinterpret_cast<const char*>(buffer), static_cast<std::streamsize>(produced));
            if (output.fail())
                VYT_THROW("Output stream write error");
        }
    }
}

} // namespace

void FlateEncoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                          const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            deflateAll(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Encode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
