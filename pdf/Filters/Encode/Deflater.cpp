/*
 * Compresses pieces of input with zlib, draining its output through a fixed block into the
 * caller's vector. Construction takes over the thread's idle state or makes a new one, and
 * destruction hands it back if the idle place is empty. Add may be called repeatedly, then Finish
 * once; after that both throw.
 */
#include "pdf/Filters/Encode/Deflater.h"

#include "common/Exception.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace PDF {

namespace {
constexpr size_t BlockSize = 64 * 1024;
}

// Lives on the heap and changes hands by pointer only, because zlib's internal state points back
// to the z_stream and the stream must keep its address.
struct Deflater::State {
    State() {
        // Null allocator fields make zlib use its own allocation functions.
        std::memset(&stream, 0, sizeof stream);
        if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
            VYT_THROW("deflateInit");
    }
    ~State() { deflateEnd(&stream); }

    z_stream stream;
    bool finished = false;
    uint8_t block[BlockSize];
};

thread_local std::unique_ptr<Deflater::State> Deflater::s_idle;

// Taking the idle state leaves its place empty, so a second deflater alive on the same thread
// makes its own.
Deflater::Deflater() {
    VYT_TRY {
        if (s_idle) {
            m_state = std::move(s_idle);
            if (deflateReset(&m_state->stream) != Z_OK) {
                m_state.reset();
                VYT_THROW("deflateReset");
            }
            m_state->finished = false;
        } else {
            m_state = std::make_unique<State>();
        }
    }
    VYT_CATCH
}

Deflater::~Deflater() {
    // When two deflaters overlap, the first to end is kept and the other's state is freed. One
    // abandoned in mid-stream may be kept too, as the constructor resets it.
    if (m_state && !s_idle)
        s_idle = std::move(m_state);
}

void Deflater::Add(const uint8_t* data, size_t size, std::vector<uint8_t>& output) {
    VYT_TRY {
        if (m_state->finished)
            VYT_THROW("deflate: stream already finished");
        while (size > 0) {
            // zlib counts input in uInt, so larger input goes in several chunks. run returns
            // normally only once the chunk is used up.
            const size_t chunk = std::min<size_t>(size, std::numeric_limits<uInt>::max());
            m_state->stream.next_in = const_cast<Bytef*>(data);
            m_state->stream.avail_in = static_cast<uInt>(chunk);
            run(Z_NO_FLUSH, output);
            data += chunk;
            size -= chunk;
        }
    }
    VYT_CATCH
}

void Deflater::Finish(std::vector<uint8_t>& output) {
    VYT_TRY {
        if (m_state->finished)
            VYT_THROW("deflate: stream already finished");
        m_state->stream.next_in = nullptr;
        m_state->stream.avail_in = 0;
        run(Z_FINISH, output);
        m_state->finished = true;
    }
    VYT_CATCH
}

// Calls deflate until the input is taken (Z_NO_FLUSH) or the stream has ended (Z_FINISH), emptying
// the block after each call.
void Deflater::run(int flush, std::vector<uint8_t>& output) {
    z_stream& stream = m_state->stream;
    uint8_t* block = m_state->block;
    for (;;) {
        stream.next_out = block;
        stream.avail_out = static_cast<uInt>(BlockSize);
        const int result = deflate(&stream, flush);
        switch (result) {
        case Z_OK:
        case Z_STREAM_END:
        // Means that no progress was possible, which is normal when the call before filled the
        // block exactly and used the last input.
        case Z_BUF_ERROR:
            break;
        case Z_NEED_DICT:
            VYT_THROW("deflate: Z_NEED_DICT");
        case Z_MEM_ERROR:
            VYT_THROW("deflate: Z_MEM_ERROR");
        case Z_DATA_ERROR:
            VYT_THROW("deflate: Z_DATA_ERROR");
        default:
            VYT_THROW("deflate: Z_STREAM_ERROR");
        }
        // avail_out is the unused room: 65000 left of 65536 means 536 new bytes.
        output.insert(output.end(), block, block + (BlockSize - stream.avail_out));
        if (result == Z_STREAM_END)
            return;
        // Room left over with all input taken: zlib waits for more input.
        if (flush == Z_NO_FLUSH && stream.avail_in == 0 && stream.avail_out != 0)
            return;
        // With room in the block and no progress, another pass would loop forever.
        if (result == Z_BUF_ERROR && stream.avail_out != 0)
            VYT_THROW("deflate: Z_BUF_ERROR");
    }
}

} // namespace PDF
