#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <vector>

namespace PDF {

class IPredictorDataProvider;

// Undoes a PNG predictor (10 and more: a filter-type byte in front of each
// row) or TIFF predictor 2 on the rows its provider decodes. Any other
// predictor passes the rows through.
class Predictor {
public:
    // The parameters come from files: anything but BitsPerComponent 1, 2, 4,
    // 8 or 16, Colors 1 to 32, Columns of at least 1 and rows of at most
    // 2^28 bytes is refused.
    Predictor(IPredictorDataProvider& provider, int predictor, int columns, int colors, int bits);

    // Rows until the data runs out. A last row cut short is written in full,
    // its tail taken from the row before it; a row cut before its first data
    // byte is not written.
    void Run(std::ostream& output);

private:
    // Up to `count` next bytes; fewer only at the end of the data.
    size_t take(uint8_t* target, size_t count);
    void undoPng(int method, size_t filled);
    void undoTiff();

    IPredictorDataProvider& m_provider;
    int m_predictor;
    int m_colors;
    int m_bits;
    size_t m_pixelBytes;
    size_t m_rowBytes;
    size_t m_samplesPerRow;
    std::vector<uint8_t> m_previous;
    std::vector<uint8_t> m_current;
    std::vector<uint8_t> m_block;
    size_t m_blockPosition = 0;
    bool m_exhausted = false;
};

} // namespace PDF
