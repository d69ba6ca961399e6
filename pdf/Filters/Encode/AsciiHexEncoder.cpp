/*
 * Writes bytes as hexadecimal digit pairs, one block at a time through a reused text buffer. The
 * line width decides the block size, so a full block is also a full line. The stream is tested
 * after each block and after the end marker, and a failed write throws.
 */
#include "pdf/Filters/Encode/AsciiHexEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/ParameterIntegers.h"

#include <algorithm>
#include <vector>

namespace PDF {

AsciiHexEncoder::~AsciiHexEncoder() = default;

// An odd width is rounded down to whole bytes: 81 gives 40 bytes, or 80 digits. Empty input writes
// just the end marker, or nothing when that is off.
void AsciiHexEncoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                             const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        static const char digits[] = "0123456789ABCDEF";
        std::vector<int> layout = ParameterIntegers(parameters);
        size_t bytesPerLine = 40;
        bool endMarker = true;
        if (!layout.empty())
            bytesPerLine = layout[0] >= 2 ? static_cast<size_t>(layout[0] / 2) : 0;
        if (layout.size() >= 2)
            endMarker = layout[1] != 0;

        // Whole lines, each ended by a line feed and a flush; without line
        // breaks, plain blocks.
        const size_t blockSize = bytesPerLine > 0 ? bytesPerLine : 4096;
        std::vector<char> text(blockSize * 2);
        for (size_t start = 0; start < size; start += blockSize) {
            size_t count = std::min(blockSize, size - start);
            for (size_t i = 0; i < count; ++i) {
                text[2 * i] = digits[data[start + i] >> 4];
                text[2 * i + 1] = digits[data[start + i] & 0x0F];
            }
            output.write(text.data(), static_cast<std::streamsize>(2 * count));
            // A short last line gets no line feed: at 40 bytes per line, 50 bytes give 80 digits,
            // a line feed, then 20 digits with ">" right behind them.
            if (bytesPerLine > 0 && count == bytesPerLine)
                output.put('\n').flush();
            if (!output)
                VYT_THROW("Output stream write error");
        }
        if (endMarker)
            output.put('>').put('\n').flush();
        if (!output)
            VYT_THROW("Output stream write error");
    }
    VYT_CATCH
}

} // namespace PDF
