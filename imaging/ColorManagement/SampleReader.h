#pragma once

#include <cstdint>

namespace ZRN {

// A cursor on one packed raster sample: its bits per component, the byte that
// holds its first bit and that bit's offset within the byte (0 for 8 and 16
// bits). Near-white tests on raster data read single samples through it
// without unpacking the row.
class SampleReader {
public:
    SampleReader(int bitsPerComponent, const uint8_t* data, int bitOffset = 0)
        : m_bitsPerComponent(bitsPerComponent), m_data(data), m_bitOffset(bitOffset) {}

    int GetBitsPerComponent() const { return m_bitsPerComponent; }
    const uint8_t* GetData() const { return m_data; }
    int GetBitOffset() const { return m_bitOffset; }

    // The value at a bit position counted from the sample's start, most
    // significant bit first. 16-bit values are stored most significant byte
    // first. 0 for depths other than 1, 2, 4, 8 and 16.
    uint32_t GetSample(unsigned bitPosition) const noexcept {
        switch (m_bitsPerComponent) {
        case 1:
        case 2:
        case 4: {
            const unsigned p = unsigned(m_bitOffset) + bitPosition;
            const unsigned shift = 8 - unsigned(m_bitsPerComponent) - p % 8;
            return (m_data[p / 8] >> shift) & ((1u << m_bitsPerComponent) - 1);
        }
        case 8:
            return m_data[bitPosition / 8];
        case 16:
            return ReadWord(m_data + bitPosition / 8);
        default:
            return 0;
        }
    }

    uint32_t GetComponent(int index) const noexcept {
        return GetSample(unsigned(index) * unsigned(m_bitsPerComponent));
    }
    uint32_t GetComponent0() const noexcept { return GetComponent(0); }
    uint32_t GetComponent1() const noexcept { return GetComponent(1); }
    uint32_t GetComponent2() const noexcept { return GetComponent(2); }
    uint32_t GetComponent3() const noexcept { return GetComponent(3); }

    // 16-bit samples everywhere in the model are kept as PDF stores them:
    // most significant byte first, whatever the host's byte order.
    static uint16_t ReadWord(const uint8_t* bytes) noexcept { return uint16_t(bytes[0] << 8 | bytes[1]); }
    static void WriteWord(uint8_t* bytes, uint16_t value) noexcept {
        bytes[0] = uint8_t(value >> 8);
        bytes[1] = uint8_t(value);
    }

    // A component at least this high counts as nearly full.
    uint32_t GetHighLimit() const noexcept;
    // A component at most this low counts as nearly empty.
    uint32_t GetLowLimit() const noexcept;

private:
    int m_bitsPerComponent;
    const uint8_t* m_data;
    int m_bitOffset;
};

} // namespace ZRN
