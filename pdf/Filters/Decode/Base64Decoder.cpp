#include "pdf/Filters/Decode/Base64Decoder.h"

#include "common/Exception.h"
#include "pdf/Filters/CodecFailure.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <b64/cdecode.h>
}

namespace PDF {

namespace {
constexpr size_t BlockSize = 4096;
} // namespace

Base64Decoder::~Base64Decoder() = default;

void Base64Decoder::DecodeText(const uint8_t* data, size_t size, std::ostream& output) {
    VYT_TRY {
        std::vector<char> block(BlockSize);
        base64_decodestate state;
        base64_init_decodestate(&state);
        for (size_t start = 0; start < size; start += BlockSize) {
            int count = static_cast<int>(std::min(BlockSize, size - start));
            int length = base64_decode_block(reinterpret_cast<const char*>(data + start), count, block.data(), &state);
            output.write(block.data(), length);
            if (!output)
                VYT_THROW("Output stream write error");
        }
    }
    VYT_CATCH
}

void Base64Decoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                           const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            DecodeText(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
