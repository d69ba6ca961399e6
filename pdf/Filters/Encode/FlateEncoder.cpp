#include "pdf/Filters/Encode/FlateEncoder.h"

#include "common/Exception.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/Encode/Deflater.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace PDF {

namespace {

// Fed a piece at a time, so that only a piece's compressed bytes wait
// before they are written.
constexpr size_t PieceSize = 1024 * 1024;

void deflateAll(const uint8_t* data, size_t size, std::ostream& output) {
    Deflater deflater;
    std::vector<uint8_t> compressed;
    const auto drain = [&] {
        if (compressed.empty())
            return;
        output.write(reinterpret_cast<const char*>(compressed.data()), static_cast<std::streamsize>(compressed.size()));
        if (output.fail())
            VYT_THROW("Output stream write error");
        compressed.clear();
    };
    while (size > 0) {
        const size_t piece = std::min(size, PieceSize);
        deflater.Add(data, piece, compressed);
        drain();
        data += piece;
        size -= piece;
    }
    deflater.Finish(compressed);
    drain();
}

} // namespace

void FlateEncoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                          const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            deflateAll(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Encode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
