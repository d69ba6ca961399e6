/*
 * Repacks buffers of image samples: small samples are widened to bytes or 16-bit units, optionally
 * mapped through a decode array, and rows are moved between byte-aligned and gapless storage.
 * Decoding first runs the expansion when the depth needs it, then maps the resulting units in
 * place. The two row functions share one bit copier and differ in which side carries the padding.
 * Expansion and row moves build a new vector and swap it in last, so a failed allocation leaves
 * the caller's data unchanged.
 */
#include "common/Data/Data.h"

#include "common/Exception.h"
#include "common/Log/Log.h"

#include <algorithm>
#include <cstring>

namespace CommonUtils {
namespace Data {

namespace {

// Copies `count` bits from a bit position of the source into a zeroed
// destination at another bit position, a byte at a time.
void copyBitRange(const uint8_t* source, size_t sourceSize, uint64_t from, uint8_t* destination, uint64_t to,
                  uint64_t count) {
    // When both positions start a byte, whole bytes are copied at once and the loop below gets at
    // most 7 leftover bits.
    if (from % 8 == 0 && to % 8 == 0) {
        std::memcpy(destination + to / 8, source + from / 8, size_t(count / 8));
        from += count / 8 * 8;
        to += count / 8 * 8;
        count %= 8;
    }
    while (count > 0) {
        // Each step ends at a destination byte boundary at the latest, so it touches one byte; the
        // OR below relies on that byte having been zeroed.
        const unsigned n = unsigned(std::min<uint64_t>(count, 8 - to % 8));
        const size_t at = size_t(from / 8);
        // The n bits may straddle two source bytes, so both are loaded, with zero past the end.
        // For from % 8 = 6 and n = 4 the shift is 16 - 6 - 4 = 6, which takes two bits from each
        // byte.
        const unsigned window = unsigned(source[at]) << 8 | (at + 1 < sourceSize ? source[at + 1] : 0u);
        const unsigned bits = (window >> (16 - from % 8 - n)) & ((1u << n) - 1);
        destination[to / 8] |= uint8_t(bits << (8 - to % 8 - n));
        from += n;
        to += n;
        count -= n;
    }
}

bool isExpandable(int bits) {
    return bits == 1 || bits == 2 || bits == 4 || bits == 12;
}

// Up to 4 bits the factor takes the largest sample to 255, as in 3 * 85 and 15 * 17. For 12 bits
// it is a shift by four: 4095 * 16 = 65520, which still fits a 16-bit unit.
int spreadFactor(int bits) {
    switch (bits) {
    case 1: return 255;
    case 2: return 85;
    case 4: return 17;
    case 12: return 16;
    default: return 1;
    }
}

// 16-bit units are most significant byte first, as PDF stores samples.
uint16_t loadUnit(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

void storeUnit(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}

// The samples of one row, from the row's first byte; `count` are complete.
void expandRow(const uint8_t* row, uint64_t count, int bits, uint32_t factor, uint8_t*& out) {
    // Two 12-bit samples share three bytes: the even one takes a byte and the high half of the
    // next, the odd one the low half and the byte after it. Sample 1 therefore starts at byte 12 /
    // 8 = 1.
    if (bits == 12) {
        for (uint64_t i = 0; i < count; ++i) {
            const uint8_t* p = row + (i * 12) / 8;
            uint32_t v = (i & 1) == 0 ? (uint32_t(p[0]) << 4) | (p[1] >> 4)
                                      : (uint32_t(p[0] & 0x0F) << 8) | p[1];
            storeUnit(out, uint16_t(v * factor));
            out += 2;
        }
        return;
    }
    const unsigned mask = (1u << bits) - 1;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t bit = i * bits;
        // The first sample sits in the highest bits: at 2 bits, sample 1 starts at bit 2 and moves
        // down by 8 - 2 - 2 = 4.
        const unsigned shift = 8 - bits - unsigned(bit % 8);
        *out++ = uint8_t(((row[bit / 8] >> shift) & mask) * factor);
    }
}

// A decoded value cut toward zero and held within 0..top. Decode pairs come
// from documents and may map past the sample range (0 2, -1 1), which must
// not wrap around; NaN gives 0.
uint32_t clampToSample(float value, uint32_t top) {
    if (!(value > 0.0f))
        return 0;
    // Converting a float outside the integer's range is undefined, so both bounds are tested
    // before the cast.
    if (value >= float(top))
        return top;
    return uint32_t(value);
}

[[noreturn]] void failBadDepth(int bits) {
    LOG_ERROR("Invalid bps [%i] to expand", bits);
    VYT_THROW("Invalid bps to expand");
}

} // namespace

int ExpandData(std::vector<uint8_t>& data, int bitsPerSample, int rowWidth, bool spread) {
    VYT_TRY {
        const int bits = bitsPerSample;
        if (!isExpandable(bits))
            failBadDepth(bits);

        const uint64_t size = data.size();
        const uint64_t capacity = size * 8 / bits;
        const uint64_t width = rowWidth > 0 ? uint64_t(rowWidth) : capacity;
        const uint32_t factor = spread ? spreadFactor(bits) : 1;
        const int unitSize = bits == 12 ? 2 : 1;

        std::vector<uint8_t> result;
        if (width > 0 && size > 0) {
            // At 1 bit, a width of 10 makes rows of 2 bytes. Five bytes then hold two full rows
            // and a cut one of min(10, 8) = 8 samples, 28 results in all.
            const uint64_t rowBytes = (width * bits + 7) / 8;
            const uint64_t fullRows = size / rowBytes;
            const uint64_t lastCount = std::min<uint64_t>(width, (size % rowBytes) * 8 / bits);
            result.resize((fullRows * width + lastCount) * unitSize);

            uint8_t* out = result.data();
            // expandRow advances out itself, so the rows follow each other without gaps.
            for (uint64_t r = 0; r < fullRows; ++r)
                expandRow(data.data() + r * rowBytes, width, bits, factor, out);
            expandRow(data.data() + fullRows * rowBytes, lastCount, bits, factor, out);
        }
        data.swap(result);
        return bits == 12 ? 16 : 8;
    }
    // The handler behind this macro always throws, so no return value is needed after it.
    VYT_CATCH
}

// An empty decode array, or one of 0 1 pairs only, counts as identity and skips the mapping. Past
// that test there is at least one pair, so the modulo by pairs is defined.
int ExpandAndDecodeData(std::vector<uint8_t>& data, const std::vector<float>& decode,
                        int bitsPerSample, int rowWidth, bool spread) {
    VYT_TRY {
        const int bits = bitsPerSample;
        const size_t pairs = decode.size() / 2;
        bool identity = true;
        for (size_t c = 0; c < pairs && identity; ++c)
            identity = decode[2 * c] == 0.0f && decode[2 * c + 1] == 1.0f;

        if (identity) {
            // 8 and 16-bit samples are already whole units: nothing to do.
            if (bits == 8 || bits == 16)
                return bits;
            return ExpandData(data, bits, rowWidth, spread);
        }

        uint32_t range = 0;
        int resultBits = 8;
        if (isExpandable(bits)) {
            if (data.empty())
                VYT_THROW("Invalid data size");
            // Must equal the largest value ExpandData can produce, since the mapping below is
            // scaled to it: 4-bit samples give 15, or 15 * 17 = 255 when spread.
            range = ((1u << bits) - 1) * (spread ? spreadFactor(bits) : 1);
            resultBits = ExpandData(data, bits, rowWidth, spread);
        } else if (bits == 8) {
            range = 255;
        } else if (bits == 16) {
            range = 65535;
            resultBits = 16;
        } else {
            failBadDepth(bits);
        }

        const float m = float(range);
        if (resultBits == 8) {
            for (size_t i = 0; i < data.size(); ++i) {
                const size_t c = i % pairs;
                const float v = float(data[i]);
                // Interpolates between the ends of the pair on the scale 0..m. With m = 255, the
                // pair 1 0 turns 200 into 1 * 55 + 0 * 200 = 55.
                data[i] = uint8_t(clampToSample(decode[2 * c] * (m - v) + decode[2 * c + 1] * v, 0xFF));
            }
        } else {
            // An odd byte at the end is no complete unit and stays as it is.
            const size_t units = data.size() / 2;
            for (size_t i = 0; i < units; ++i) {
                const size_t c = i % pairs;
                const float v = float(loadUnit(&data[2 * i]));
                storeUnit(&data[2 * i],
                          uint16_t(clampToSample(decode[2 * c] * (m - v) + decode[2 * c + 1] * v, 0xFFFF)));
            }
        }
        return resultBits;
    }
    VYT_CATCH
}

// Runs front to back in place, since a byte needs only itself and its still unshifted neighbour.
// With shift 3 it keeps its low 5 bits and gains the neighbour's top 3; the last byte only lends
// bits and is then removed.
void ShiftLeft(std::vector<uint8_t>& data, int shift) {
    VYT_TRY {
        if (data.empty() || shift < 1 || shift > 7)
            return;
        for (size_t i = 0; i + 1 < data.size(); ++i)
            data[i] = uint8_t((data[i] << shift) | (data[i + 1] >> (8 - shift)));
        data.pop_back();
    }
    VYT_CATCH
}

// Three rows of 12 bits arrive in 2 bytes each and leave as 36 bits in 5 bytes, row r moving from
// bit 16 * r to bit 12 * r. Short input ends the loop early or cuts the last row copied, and the
// zero fill supplies the rest.
void JoinRows(std::vector<uint8_t>& data, uint64_t rowBits, uint64_t rows) {
    VYT_TRY {
        const uint64_t rowBytes = (rowBits + 7) / 8;
        std::vector<uint8_t> joined(size_t((rowBits * rows + 7) / 8), 0);
        const uint64_t available = uint64_t(data.size()) * 8;
        for (uint64_t r = 0; r < rows && r * rowBytes * 8 < available; ++r)
            copyBitRange(data.data(), data.size(), r * rowBytes * 8, joined.data(), r * rowBits,
                         std::min(rowBits, available - r * rowBytes * 8));
        data.swap(joined);
    }
    VYT_CATCH
}

// The reverse walk: row r moves from bit r * rowBits to the start of its own byte, so three 12-bit
// rows grow from 5 bytes to 6. The padding bits stay zero from the initial fill.
void PadRows(std::vector<uint8_t>& data, uint64_t rowBits, uint64_t rows) {
    VYT_TRY {
        const uint64_t rowBytes = (rowBits + 7) / 8;
        std::vector<uint8_t> padded(size_t(rowBytes * rows), 0);
        const uint64_t available = uint64_t(data.size()) * 8;
        for (uint64_t r = 0; r < rows && r * rowBits < available; ++r)
            copyBitRange(data.data(), data.size(), r * rowBits, padded.data(), r * rowBytes * 8,
                         std::min(rowBits, available - r * rowBits));
        data.swap(padded);
    }
    VYT_CATCH
}

} // namespace Data
} // namespace CommonUtils
