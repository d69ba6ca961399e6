#include "pdf/Filters/Encode/Base64Encoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"

#include <vector>

extern "C" {
#include <b64/cencode.h>
}

namespace PDF {

namespace {
constexpr int BlockSize = 4096;
// Four characters per three bytes, a line end per 72 characters, the tail.
constexpr int TextSize = BlockSize / 3 * 4 + 8 + BlockSize / 54 + 8;
} // namespace

Base64Encoder::~Base64Encoder() = default;

void Base64Encoder::EncodeText(std::istream& input, std::ostream& output) {
    VYT_TRY {
        std::vector<char> block(BlockSize);
        std::vector<char> text(TextSize);
        base64_encodestate state;
        base64_init_encodestate(&state);
        for (;;) {
            input.read(block.data(), BlockSize);
            if (input.bad())
                VYT_THROW("Input stream read error");
            int count = static_cast<int>(input.gcount());
            if (count > 0) {
                int length = base64_encode_block(block.data(), count, text.data(), &state);
                output.write(text.data(), length);
            }
            if (!input || count == 0)
                break;
        }
        int length = base64_encode_blockend(text.data(), &state);
        output.write(text.data(), length);
        if (!output)
            VYT_THROW("Output stream write error");
    }
    VYT_CATCH
}

void Base64Encoder::Encode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            EncodeText(input, output);
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            VYT_THROW("Encode exception");
        } catch (...) {
            LOG_ERROR("Unknown Exception.");
            VYT_THROW("Encode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
