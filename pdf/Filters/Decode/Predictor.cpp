/*
 * Turns predicted rows back into plain ones, pulling bytes from a decoder and writing the result
 * to a stream. Run assembles a row with take, which hides the provider's block boundaries, then
 * undoes the prediction in place with undoPng or undoTiff. m_previous holds the last finished row,
 * which PNG filters refer to and which fills the tail of a short row; it starts as zeros. Run uses
 * up the provider, so a Predictor serves for one pass over the data.
 */
#include "pdf/Filters/Decode/Predictor.h"

#include "common/Exception.h"
#include "pdf/Filters/Decode/IPredictorDataProvider.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

namespace PDF {

namespace {

// Limits the memory that parameters can demand, as two buffers of a full row are allocated up
// front.
constexpr uint64_t maxRowBytes = uint64_t(1) << 28;
constexpr size_t outputChunk = 64 * 1024;

} // namespace

// Negative or invalid values count as 0 in the row size, so the casts can't make them huge. Sizes
// are rounded up to bytes: 3 columns of 3 colours at 4 bits give 36 bits, so 5 bytes per row, 2
// per pixel and 9 samples.
Predictor::Predictor(IPredictorDataProvider& provider, int predictor, int columns, int colors, int bits)
    : m_provider(provider), m_predictor(predictor), m_colors(colors), m_bits(bits) {
    VYT_TRY {
        bool bitsValid = bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
        uint64_t rowBits = static_cast<uint64_t>(columns > 0 ? columns : 0) * static_cast<uint64_t>(colors > 0 ? colors : 0) *
                           static_cast<uint64_t>(bitsValid ? bits : 0);
        if (!bitsValid || colors < 1 || colors > 32 || columns < 1 || (rowBits + 7) / 8 > maxRowBytes)
            VYT_THROW("Invalid predictor parameters: Predictor %i, Columns %i, Colors %i, BitsPerComponent %i",
                      predictor, columns, colors, bits);
        m_pixelBytes = static_cast<size_t>((colors * bits + 7) / 8);
        m_rowBytes = static_cast<size_t>((rowBits + 7) / 8);
        m_samplesPerRow = static_cast<size_t>(columns) * static_cast<size_t>(colors);
        m_previous.assign(m_rowBytes, 0);
        m_current.assign(m_rowBytes, 0);
    }
    VYT_CATCH
}

size_t Predictor::take(uint8_t* target, size_t count) {
    size_t taken = 0;
    while (taken < count) {
        if (m_blockPosition >= m_block.size()) {
            // Once the provider has returned false it isn't asked again.
            if (m_exhausted)
                break;
            m_blockPosition = 0;
            if (!m_provider.ReadData(m_block)) {
                m_block.clear();
                m_exhausted = true;
                break;
            }
            continue;
        }
        // A request for 10 bytes with 4 left in the block copies 4, fetches the next block and
        // copies 6 more.
        size_t n = std::min(count - taken, m_block.size() - m_blockPosition);
        std::memcpy(target + taken, m_block.data() + m_blockPosition, n);
        m_blockPosition += n;
        taken += n;
    }
    return taken;
}

// Works on the first `filled` bytes only; the rest were copied from the previous row and are
// already decoded. The loops must run left to right, since they read bytes of the row that they
// have just restored.
void Predictor::undoPng(int method, size_t filled) {
    uint8_t* row = m_current.data();
    const uint8_t* above = m_previous.data();
    size_t bpp = m_pixelBytes;
    switch (method) {
    case 11:  // Sub
        // The first pixel has no left neighbour and stays as it is. At one byte per pixel, 10, 5,
        // 5 becomes 10, 15, 20.
        for (size_t i = bpp; i < filled; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - bpp]);
        break;
    case 12:  // Up
        for (size_t i = 0; i < filled; ++i)
            row[i] = static_cast<uint8_t>(row[i] + above[i]);
        break;
    case 13:  // Average
        for (size_t i = 0; i < filled; ++i) {
            unsigned left = i >= bpp ? row[i - bpp] : 0;
            // The sum is taken in unsigned, not in a byte: 200 and 100 average to 150, where a
            // wrapped sum would give 22.
            row[i] = static_cast<uint8_t>(row[i] + ((left + above[i]) >> 1));
        }
        break;
    case 14:  // Paeth
        for (size_t i = 0; i < filled; ++i) {
            int left = i >= bpp ? row[i - bpp] : 0;
            int up = above[i];
            int upLeft = i >= bpp ? above[i - bpp] : 0;
            int p = left + up - upLeft;
            int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
            // The neighbour closest to p wins, with ties going to left, then up. Left 10, up 20
            // and upLeft 12 give p = 18 and distances 8, 2 and 6, so up is chosen.
            int predicted = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : upLeft);
            row[i] = static_cast<uint8_t>(row[i] + predicted);
        }
        break;
    default:  // None, unknown PNG types and the non-PNG predictors
        break;
    }
}

void Predictor::undoTiff() {
    uint8_t* row = m_current.data();
    size_t colors = static_cast<size_t>(m_colors);
    if (m_bits == 8) {
        for (size_t i = colors; i < m_rowBytes; ++i)
            row[i] = static_cast<uint8_t>(row[i] + row[i - colors]);
        return;
    }
    if (m_bits == 16) {
        for (size_t i = 2 * colors; i + 1 < m_rowBytes; i += 2) {
            // Samples are stored high byte first and added as a whole, so that the carry gets
            // through: 0x00FF plus 0x0001 gives 0x0100. Overflow past 16 bits is dropped.
            unsigned sum = ((row[i] << 8) | row[i + 1]) + ((row[i - 2 * colors] << 8) | row[i - 2 * colors + 1]);
            row[i] = static_cast<uint8_t>(sum >> 8);
            row[i + 1] = static_cast<uint8_t>(sum);
        }
        return;
    }
    // 1, 2 or 4 bits: samples never straddle a byte; padding bits at the end
    // of the row keep their value.
    unsigned mask = (1u << m_bits) - 1;
    // One running sum per colour; the constructor's limit of 32 colours keeps the index in range.
    unsigned sums[32] = {};
    for (size_t s = 0; s < m_samplesPerRow; ++s) {
        size_t bit = s * static_cast<size_t>(m_bits);
        // The first sample sits in the highest bits: at 4 bits, sample 0 has shift 4 and sample 1
        // has shift 0.
        unsigned shift = 8 - static_cast<unsigned>(bit % 8) - static_cast<unsigned>(m_bits);
        uint8_t& byte = row[bit / 8];
        unsigned& sum = sums[s % colors];
        // Sums wrap at the sample size: at 4 bits, 9 + 10 = 19 becomes 3.
        sum = (sum + ((byte >> shift) & mask)) & mask;
        byte = static_cast<uint8_t>((byte & ~(mask << shift)) | (sum << shift));
    }
}

void Predictor::Run(std::ostream& output) {
    VYT_TRY {
        std::vector<uint8_t> pending;
        pending.reserve(outputChunk + m_rowBytes);
        bool png = m_predictor >= 10;
        while (true) {
            int method = m_predictor;
            if (png) {
                uint8_t type;
                if (take(&type, 1) == 0)
                    break;
                // Type bytes 0 to 4 map to methods 10 to 14, so each row's own byte picks the
                // filter and not the predictor number. A type such as 7 gives 17, which undoPng
                // leaves alone.
                method = type + 10;
            }
            // A row cut short keeps the previous row's bytes in its tail.
            m_current = m_previous;
            size_t filled = take(m_current.data(), m_rowBytes);
            if (filled == 0)
                break;
            undoPng(method, filled);
            if (m_predictor == 2)
                undoTiff();
            pending.insert(pending.end(), m_current.begin(), m_current.end());
            // pending is below outputChunk before a row is added, so the reserved size suffices
            // and the buffer never has to grow.
            if (pending.size() >= outputChunk) {
                output.write(reinterpret_cast<const char*>(pending.data()), static_cast<std::streamsize>(pending.size()));
                pending.clear();
            }
            // The finished row becomes the row above for the next one.
            m_previous.swap(m_current);
            // A short row means the data has run out.
            if (filled < m_rowBytes)
                break;
        }
        if (!pending.empty())
            output.write(reinterpret_cast<const char*>(pending.data()), static_cast<std::streamsize>(pending.size()));
        if (output.fail())
            VYT_THROW("Output stream write error");
    }
    VYT_CATCH
}

} // namespace PDF
