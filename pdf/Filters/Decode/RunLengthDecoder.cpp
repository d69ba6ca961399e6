/*
 * Expands run-length data in one pass over the input, gathering the bytes in a vector and passing
 * them to the stream in pieces of about 64 KB. Decode wraps that pass so that whatever it throws,
 * a failed write included, is logged and replaced with a single exception.
 */
#include "pdf/Filters/Decode/RunLengthDecoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/Filters/CodecFailure.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace PDF {

namespace {

constexpr size_t outputChunk = 64 * 1024;

void flush(std::vector<uint8_t>& pending, std::ostream& output) {
    output.write(reinterpret_cast<const char*>(pending.data()), static_cast<std::streamsize>(pending.size()));
    if (output.fail())
        VYT_THROW("Output stream write error");
    pending.clear();
}

void decodeRuns(const uint8_t* data, size_t size, std::ostream& output) {
    std::vector<uint8_t> pending;
    // A run adds at most 128 bytes and the buffer is emptied once it holds 65536, so it peaks at
    // 65535 + 128 bytes and does not reallocate.
    pending.reserve(outputChunk + 128);
    size_t i = 0;
    while (i < size) {
        uint8_t length = data[i++];
        if (length == 128)
            break;
        if (length < 128) {
            size_t count = size_t(length) + 1;
            // i never passes size, so the subtraction cannot wrap; a length byte at the very end
            // leaves 0 bytes available.
            size_t available = std::min(count, size - i);
            pending.insert(pending.end(), data + i, data + i + available);
            i += available;
            if (available < count)
                LOG_WARNING("Run-length data ends inside a literal run");
        } else {
            if (i >= size) {
                LOG_WARNING("Run-length data ends inside a repeated run");
                break;
            }
            // Lengths 129 to 255 give 128 down to 2 copies.
            pending.insert(pending.end(), size_t(257 - length), data[i++]);
        }
        if (pending.size() >= outputChunk)
            flush(pending, output);
    }
    // Reached after the 128 byte too, so the bytes gathered before it are written.
    flush(pending, output);
}

} // namespace

void RunLengthDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                              const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            decodeRuns(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
