/*
 * Decodes pairs of hexadecimal digits into bytes, collecting the whole result before it writes
 * anything. Decode wraps the helper, logs a failure and replaces it with one general exception.
 */
#include "pdf/Filters/Decode/AsciiHexDecoder.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "pdf/Filters/CodecFailure.h"

#include <ostream>
#include <vector>

namespace PDF {

namespace {

bool isWhiteSpace(uint8_t ch) {
    return ch == 0 || ch == 9 || ch == 10 || ch == 12 || ch == 13 || ch == 32;
}

void decodeHex(const uint8_t* data, size_t size, std::ostream& output) {
    std::vector<uint8_t> decoded;
    decoded.reserve(size / 2 + 1);
    // Holds the first digit of a pair; -1 means that none is waiting, since 0 is a valid digit.
    int high = -1;
    for (size_t i = 0; i < size; ++i) {
        uint8_t ch = data[i];
        if (ch == '>')
            break;
        if (isWhiteSpace(ch))
            continue;
        int value = CommonUtils::String::HexDigitValue(ch);
        if (value < 0)
            VYT_THROW("Invalid character 0x%02X in hexadecimal data", ch);
        if (high < 0) {
            high = value;
        } else {
            // The first digit is the high half: "4A" gives 4 << 4 | 10, which is 0x4A.
            decoded.push_back(static_cast<uint8_t>(high << 4 | value));
            high = -1;
        }
    }
    // A digit left without a partner becomes the high half, so "7>" gives 0x70.
    if (high >= 0)
        decoded.push_back(static_cast<uint8_t>(high << 4));
    // The single write comes after the loop, so an invalid character leaves the output without a
    // partial result.
    output.write(reinterpret_cast<const char*>(decoded.data()), static_cast<std::streamsize>(decoded.size()));
    if (output.fail())
        VYT_THROW("Output stream write error");
}

} // namespace

void AsciiHexDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                             const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            decodeHex(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
