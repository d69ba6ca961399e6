#include "pdf/Filters/Encode/FlateEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/CodecFailure.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace PDF {

namespace {

constexpr size_t blockSize = 64 * 1024;

void deflateAll(const uint8_t* data, size_t size, std::ostream& output) {
    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        VYT_THROW("deflateInit");
    struct End {
        z_stream* stream;
        ~End() { deflateEnd(stream); }
    } end{&stream};

    std::vector<uint8_t> buffer(blockSize);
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
        stream.next_out = buffer.data();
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
            output.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(produced));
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
