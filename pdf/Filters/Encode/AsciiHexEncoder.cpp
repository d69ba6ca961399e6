#include "pdf/Filters/Encode/AsciiHexEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/ParameterIntegers.h"

#include <vector>

namespace PDF {

AsciiHexEncoder::~AsciiHexEncoder() = default;

void AsciiHexEncoder::Encode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        static const char digits[] = "0123456789ABCDEF";
        std::vector<int> layout = ParameterIntegers(parameters);
        size_t bytesPerLine = 40;
        bool endMarker = true;
        if (!layout.empty())
            bytesPerLine = layout[0] >= 2 ? static_cast<size_t>(layout[0] / 2) : 0;
        if (layout.size() >= 2)
            endMarker = layout[1] != 0;

        // Without line breaks the input goes through in plain blocks.
        const size_t blockSize = bytesPerLine > 0 ? bytesPerLine : 4096;
        std::vector<char> block(blockSize);
        std::vector<char> text(blockSize * 2);
        for (;;) {
            input.read(block.data(), static_cast<std::streamsize>(blockSize));
            if (input.bad())
                VYT_THROW("Error reading input");
            size_t count = static_cast<size_t>(input.gcount());
            for (size_t i = 0; i < count; ++i) {
                unsigned char byte = static_cast<unsigned char>(block[i]);
                text[2 * i] = digits[byte >> 4];
                text[2 * i + 1] = digits[byte & 0x0F];
            }
            output.write(text.data(), static_cast<std::streamsize>(2 * count));
            if (bytesPerLine > 0 && count == bytesPerLine)
                output.put('\n').flush();
            if (!output)
                VYT_THROW("Output stream write error");
            if (count < blockSize)
                break;
        }
        if (endMarker)
            output.put('>').put('\n').flush();
        if (!output)
            VYT_THROW("Output stream write error");
    }
    VYT_CATCH
}

} // namespace PDF
