/*
 * Feeds the input to libb64 in blocks and writes the text of each block at once, with one encoder
 * state carried through to the closing call. Encode logs a failure and replaces it with a single
 * exception.
 */
#include "pdf/Filters/Encode/Base64Encoder.h"

#include "common/Exception.h"
#include "pdf/Filters/CodecFailure.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <b64/cencode.h>
}

namespace PDF {

namespace {
// Not a multiple of three: 4096 is 3 * 1365 + 1, so a block can end inside a group. The state
// holds the leftover bits and the line position, and must not be set up anew between blocks.
constexpr size_t BlockSize = 4096;
// Four characters per three bytes, a line end per 72 characters, the tail.
constexpr size_t TextSize = BlockSize / 3 * 4 + 8 + BlockSize / 54 + 8;
} // namespace

Base64Encoder::~Base64Encoder() = default;

void Base64Encoder::EncodeText(const uint8_t* data, size_t size, std::ostream& output) {
    VYT_TRY {
        std::vector<char> text(TextSize);
        base64_encodestate state;
        base64_init_encodestate(&state);
        for (size_t start = 0; start < size; start += BlockSize) {
            int count = static_cast<int>(std::min(BlockSize, size - start));
            int length = base64_encode_block(reinterpret_cast<const char*>(data + start), count, text.data(), &state);
            output.write(text.data(), length);
        }
        int length = base64_encode_blockend(text.data(), &state);
        output.write(text.data(), length);
        if (!output)
            VYT_THROW("Output stream write error");
    }
    VYT_CATCH
}

void Base64Encoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                           const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            EncodeText(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Encode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
