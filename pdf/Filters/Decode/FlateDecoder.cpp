/*
 * Inflates zlib data held in memory and writes it to a stream, either directly or through a
 * Predictor that undoes row prediction. Decode wraps the private decode, which starts a fresh zlib
 * state, sets the input window and then drains ReadData; with a predictor, it is the Predictor
 * that calls ReadData on this same object. ReadData fills one block per call and asks feedInput
 * for more input whenever zlib has used up what it had. The input is borrowed, so it must stay
 * alive until decode returns. The state is freed on success, on failure and in the destructor.
 */
#include "pdf/Filters/Decode/FlateDecoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/Decode/Predictor.h"
#include "pdf/Filters/FlateParameters.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <ostream>

namespace PDF {

namespace {

constexpr size_t blockSize = 64 * 1024;

} // namespace

// Null allocator fields in a zeroed z_stream make zlib use its own allocator.
FlateDecoder::FlateDecoder() {
    std::memset(&m_stream, 0, sizeof m_stream);
}

FlateDecoder::~FlateDecoder() {
    end();
}

// Can be called at any time: the flag keeps inflateEnd from running on a state that was never
// initialised or is already freed.
void FlateDecoder::end() {
    if (m_initialized)
        inflateEnd(&m_stream);
    m_initialized = false;
}

void FlateDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                          const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        try {
            decode(data, size, output, parameters);
        } catch (...) {
            // The zlib state is released before the failure is reported, so a failed decode leaves
            // nothing behind for the next one.
            end();
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

void FlateDecoder::decode(const uint8_t* data, size_t size, std::ostream& output,
                          const std::shared_ptr<FilterParameters>& parameters) {
    end();
    std::memset(&m_stream, 0, sizeof m_stream);
    if (inflateInit(&m_stream) != Z_OK)
        VYT_THROW("inflateInit");
    m_initialized = true;
    m_produced = 0;
    m_finished = false;

    auto flate = ObjectCast<FlateParameters>(std::static_pointer_cast<Object>(parameters));
    size_t skip = flate && flate->GetSkipBytes() > 0 ? static_cast<size_t>(flate->GetSkipBytes()) : 0;
    // The limit keeps the subtraction below from wrapping: skipping 20 of 10 bytes leaves 0, not a
    // huge count.
    skip = std::min(skip, size);
    m_input = data + skip;
    m_remaining = size - skip;
    // Eight times the input, held between 4096 and 65536 bytes: 100 input bytes give 4096, 1000
    // give 8000 and 10000 give 65536.
    m_blockSize = std::min(blockSize, std::max<size_t>(4096, m_remaining * 8));
    // No data at all decodes to nothing.
    m_finished = m_remaining == 0;

    if (flate && flate->GetPredictor() != 1) {
        Predictor predictor(*this, flate->GetPredictor(), flate->GetColumns(), flate->GetColors(),
                            flate->GetBitsPerComponent());
        predictor.Run(output);
    } else {
        // The block is kept for the thread's next stream: a fresh one per
        // stream was allocated and faulted in for every page's content.
        thread_local std::vector<uint8_t> block;
        while (ReadData(block)) {
            output.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
            if (output.fail())
                VYT_THROW("Output stream write error");
        }
    }
    end();
}

void FlateDecoder::feedInput() {
    // Input is replaced only once zlib has consumed it all, otherwise unread bytes would be lost.
    if (m_stream.avail_in > 0 || m_remaining == 0)
        return;
    // zlib counts input in a uInt, so larger data is handed over in several pieces.
    size_t chunk = std::min<size_t>(m_remaining, std::numeric_limits<uInt>::max());
    m_stream.next_in = const_cast<Bytef*>(m_input);
    m_stream.avail_in = static_cast<uInt>(chunk);
    m_input += chunk;
    m_remaining -= chunk;
}

bool FlateDecoder::ReadData(std::vector<uint8_t>& block) {
    VYT_TRY {
        if (m_finished || !m_initialized) {
            block.clear();
            return false;
        }
        // A block kept from the previous call is only grown, so its bytes are
        // zeroed once per decode rather than on every call; small streams
        // (most content streams) get a block their size.
        const size_t size = m_blockSize;
        if (block.size() < size)
            block.resize(size);
        size_t filled = 0;
        while (filled < size && !m_finished) {
            feedInput();
            m_stream.next_out = block.data() + filled;
            m_stream.avail_out = static_cast<uInt>(size - filled);
            int result = inflate(&m_stream, Z_NO_FLUSH);
            // avail_out is the room left up to the end of the block, so this is the total so far:
            // with 1000 of 4096 left, filled is 3096 and the next round writes from there.
            filled = size - m_stream.avail_out;
            switch (result) {
            case Z_OK:
                break;
            case Z_STREAM_END:
                // Reaching the end marker without any output is no failure; the call then returns
                // false.
                m_finished = true;
                break;
            case Z_BUF_ERROR:
                // No progress with output room left: the input is used up
                // before the end of the zlib data.
                if (m_stream.avail_in == 0 && m_remaining == 0 && m_stream.avail_out > 0) {
                    m_finished = true;
                    // m_produced counts earlier blocks only, so the current block's bytes are
                    // added to it.
                    if (m_produced + filled == 0)
                        VYT_THROW("Flate data ends before yielding any byte");
                    LOG_WARNING("Flate data ends before its end marker; %llu decoded bytes kept",
                                static_cast<unsigned long long>(m_produced + filled));
                }
                break;
            case Z_NEED_DICT:
                VYT_THROW("inflate: Z_NEED_DICT");
            case Z_MEM_ERROR:
                VYT_THROW("inflate: Z_MEM_ERROR");
            case Z_DATA_ERROR:
                VYT_THROW("inflate: Z_DATA_ERROR");
            case Z_STREAM_ERROR:
                VYT_THROW("inflate: Z_STREAM_ERROR");
            default:
                VYT_THROW("inflate: error %i", result);
            }
        }
        block.resize(filled);
        m_produced += filled;
        return filled > 0;
    }
    VYT_CATCH
}

} // namespace PDF
