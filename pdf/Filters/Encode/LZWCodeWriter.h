#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <vector>

namespace PDF {

// The code side of the LZW encoder: a hash table of (byte, prefix code) strings
// and a most-significant-bit-first code packer. Widths change one code early;
// a clear code starts the output and follows every full table.
class LZWCodeWriter {
public:
    explicit LZWCodeWriter(std::ostream& output);

    // Feeds bytes; the first byte starts the stream with a clear code.
    void Add(const uint8_t* bytes, size_t count);
    // Writes the pending string, the end-of-data code and the last partial
    // byte. A writer that saw no byte writes a clear code and end-of-data.
    void Finish();

private:
    static constexpr int TableSize = 69001;
    static constexpr int MaxBits = 12;
    static constexpr int MaxMaxCode = 1 << MaxBits;
    static constexpr int HashShift = 8;
    static constexpr int BufferBytes = 1024;
    static constexpr int FlushBits = 8176;

    void Start(uint8_t first);
    void ClearHash();
    void WriteCode(int code);
    void FlushBuffer(int bytes);

    std::ostream& m_output;
    bool m_started = false;
    int m_bits = 9;
    int m_maxCode = 511;
    int m_nextFreeCode = 258;
    bool m_clearPending = false;
    int m_bitOffset = 0;
    int m_current = 0;
    std::vector<int32_t> m_hashKeys;
    std::vector<uint16_t> m_hashCodes;
    std::array<uint8_t, BufferBytes> m_buffer;
};

} // namespace PDF
