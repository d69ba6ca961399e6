#pragma once

#include "imaging/ColorManagement/SampleReader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZRN {

// Packed samples of any depth from 1 to 32 bits, most significant bit first,
// without row padding, addressed by their index in the run. Positions count
// in 64 bits, so large 16-bit images stay addressable.
inline uint32_t PackedSampleAt(const uint8_t* data, uint64_t index, unsigned bits) {
    switch (bits) {
    case 8:
        return data[index];
    case 16:
        return SampleReader::ReadWord(data + 2 * index);
    case 1:
    case 2:
    case 4: {
        const uint64_t position = index * bits;
        return uint32_t(data[position / 8] >> (8 - bits - position % 8)) & ((1u << bits) - 1);
    }
    default: {
        uint32_t value = 0;
        for (uint64_t at = index * bits, end = at + bits; at < end; ++at)
            value = value << 1 | uint32_t(data[at / 8] >> (7 - at % 8) & 1u);
        return value;
    }
    }
}

// Writes `count` packed samples one after the other into a zeroed buffer of
// exactly their size; the last byte is filled with zero bits.
class PackedSampleWriter {
public:
    PackedSampleWriter(std::vector<uint8_t>& out, int bits, size_t count) : m_out(out), m_bits(unsigned(bits)) {
        out.assign(size_t((uint64_t(count) * m_bits + 7) / 8), 0);
    }
    void put(uint32_t value) {
        switch (m_bits) {
        case 8:
            m_out[m_index] = uint8_t(value);
            break;
        case 16:
            SampleReader::WriteWord(&m_out[2 * m_index], uint16_t(value));
            break;
        case 1:
        case 2:
        case 4: {
            const uint64_t position = uint64_t(m_index) * m_bits;
            m_out[size_t(position / 8)] |= uint8_t((value & ((1u << m_bits) - 1)) << (8 - m_bits - position % 8));
            break;
        }
        default: {
            const uint64_t position = uint64_t(m_index) * m_bits;
            for (unsigned bit = 0; bit < m_bits; ++bit) {
                if (value >> (m_bits - 1 - bit) & 1u) {
                    const uint64_t at = position + bit;
                    m_out[size_t(at / 8)] |= uint8_t(0x80u >> (at % 8));
                }
            }
        }
        }
        ++m_index;
    }

private:
    std::vector<uint8_t>& m_out;
    unsigned m_bits;
    size_t m_index = 0;
};

} // namespace ZRN
