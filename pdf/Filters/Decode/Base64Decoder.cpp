#include "pdf/Filters/Decode/Base64Decoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"

#include <vector>

extern "C" {
#include <b64/cdecode.h>
}

namespace PDF {

namespace {
constexpr int BlockSize = 4096;
} // namespace

Base64Decoder::~Base64Decoder() = default;

void Base64Decoder::DecodeText(std::istream& input, std::ostream& output) {
    VYT_TRY {
        std::vector<char> text(BlockSize);
        std::vector<char> block(BlockSize);
        base64_decodestate state;
        base64_init_decodestate(&state);
        for (;;) {
            input.read(text.data(), BlockSize);
            if (input.bad())
                VYT_THROW("Input stream read error");
            int count = static_cast<int>(input.gcount());
            if (count > 0) {
                int length = base64_decode_block(text.data(), count, block.data(), &state);
                output.write(block.data(), length);
                if (!output)
                    VYT_THROW("Output stream write error");
            }
            if (!input || count == 0)
                break;
        }
    }
    VYT_CATCH
}

void Base64Decoder::Decode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            DecodeText(input, output);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            VYT_THROW("Decode exception");
        } catch (...) {
            LOG_ERROR("Unknown Exception.");
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
