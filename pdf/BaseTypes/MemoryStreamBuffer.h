#pragma once

#include <cstdint>
#include <streambuf>
#include <vector>

namespace PDF {

// A growable byte buffer behind standard streams, with a read position and a
// write position of its own. Reading never moves the write position: writes
// continue where the last write ended. The readable area reaches to the
// furthest byte written, which is also the buffer's size.
class MemoryStreamBuffer : public std::streambuf {
public:
    MemoryStreamBuffer() = default;

    const std::vector<uint8_t>& GetData() const { return m_data; }
    // Back to the first byte for reading; the write position stays.
    void RewindRead();
    // Exchanges the bytes with the vector; reading starts at the first byte,
    // writing continues after the last.
    void Swap(std::vector<uint8_t>& data);

protected:
    int_type underflow() override;
    std::streamsize xsputn(const char_type* bytes, std::streamsize count) override;
    int_type overflow(int_type ch) override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

private:
    // The get area covers the whole buffer; it is set again whenever the
    // buffer may have moved or grown.
    void resetGetArea(size_t readPosition);
    size_t readPosition() const;

    std::vector<uint8_t> m_data;
    size_t m_writePosition = 0;
};

} // namespace PDF
