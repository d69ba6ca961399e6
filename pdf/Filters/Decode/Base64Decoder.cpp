/*
 * Decodes Base64 text by collecting four 6-bit values into 24 bits and splitting these into three
 * bytes. DecodeText classifies characters through a table built once, gathers output in blocks and
 * checks the final group after the loop. Decode wraps it, logs a failure and throws one general
 * exception. Blocks flushed before a failure stay in the output.
 */
#include "pdf/Filters/Decode/Base64Decoder.h"

#include "common/Exception.h"
#include "pdf/Filters/CodecFailure.h"

#include <array>
#include <vector>

namespace PDF {

namespace {

constexpr size_t BlockSize = 4096;
// Both markers are negative, so they can't collide with the values 0 to 63.
constexpr int8_t Blank = -2;
constexpr int8_t Invalid = -1;

// The sextet of each alphabet character; Blank for white space.
std::array<int8_t, 256> makeTable() {
    std::array<int8_t, 256> table;
    table.fill(Invalid);
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        table[static_cast<uint8_t>(alphabet[i])] = static_cast<int8_t>(i);
    for (char c : {' ', '\t', '\n', '\r', '\f', '\v'})
        table[static_cast<uint8_t>(c)] = Blank;
    return table;
}

} // namespace

Base64Decoder::~Base64Decoder() = default;

void Base64Decoder::DecodeText(const uint8_t* data, size_t size, std::ostream& output) {
    VYT_TRY {
        static const std::array<int8_t, 256> table = makeTable();
        std::vector<char> block;
        block.reserve(BlockSize + 3);
        auto flush = [&] {
            // Writes the gathered bytes and empties the block for reuse. The block is flushed once
            // it reaches BlockSize, so it never holds more than BlockSize + 2 bytes and stays
            // within its reserve.
            output.write(block.data(), static_cast<std::streamsize>(block.size()));
            if (!output)
                VYT_THROW("Output stream write error");
            block.clear();
        };
        uint32_t group = 0;
        int count = 0;
        bool padded = false;
        for (size_t i = 0; i < size; ++i) {
            const uint8_t c = data[i];
            if (c == '=') {
                // Reading goes on after the padding so that trailing characters are still checked.
                // The number of "=" signs isn't compared with the group, and text without padding
                // is accepted too.
                padded = true;
                continue;
            }
            const int8_t value = table[c];
            if (value == Blank)
                continue;
            if (value == Invalid)
                VYT_THROW("Invalid Base64 character %i", int(c));
            if (padded)
                VYT_THROW("Base64 data after padding");
            // The earlier characters move up by six bits. "TWFu" has the values 19, 22, 5 and 46,
            // which join to 0x4D616E, the bytes of "Man".
            group = (group << 6) | static_cast<uint32_t>(value);
            if (++count == 4) {
                block.push_back(static_cast<char>(group >> 16));
                block.push_back(static_cast<char>(group >> 8));
                block.push_back(static_cast<char>(group));
                group = 0;
                count = 0;
                if (block.size() >= BlockSize)
                    flush();
            }
        }
        // Two characters carry one byte, three two; one carries none.
        if (count == 1)
            VYT_THROW("Truncated Base64 group");
        if (count == 2) {
            // Two characters hold 12 bits, of which the low 4 are filler: "TQ" gives 1232, and
            // 1232 >> 4 is 77, the letter M.
            block.push_back(static_cast<char>(group >> 4));
        } else if (count == 3) {
            // Three characters hold 18 bits: the top 16 are the two bytes and the low 2 are
            // dropped.
            block.push_back(static_cast<char>(group >> 10));
            block.push_back(static_cast<char>(group >> 2));
        }
        flush();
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
