/*
 * Lets standard streams read and write one growable vector with two independent positions. The
 * read position lives in the get area's pointers and the write position in m_writePosition, which
 * never passes the end of the data. No put area is set up, so writes come through xsputn or
 * overflow, and each one renews the get area.
 */
#include "pdf/BaseTypes/MemoryStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace PDF {

// Until the get area is first set its pointers are null, which counts as position 0.
size_t MemoryStreamBuffer::readPosition() const {
    return eback() ? static_cast<size_t>(gptr() - eback()) : 0;
}

// The pointers lead straight into the vector, so this must run after anything that may reallocate
// it; otherwise reads would use freed memory.
void MemoryStreamBuffer::resetGetArea(size_t position) {
    char* base = reinterpret_cast<char*>(m_data.data());
    setg(base, base + position, base + m_data.size());
}

void MemoryStreamBuffer::RewindRead() {
    resetGetArea(0);
}

void MemoryStreamBuffer::Swap(std::vector<uint8_t>& data) {
    m_data.swap(data);
    m_writePosition = m_data.size();
    resetGetArea(0);
}

MemoryStreamBuffer::int_type MemoryStreamBuffer::underflow() {
    if (gptr() && gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    // The get area already spans all the data, so there is nothing further to load.
    return traits_type::eof();
}

std::streamsize MemoryStreamBuffer::xsputn(const char_type* bytes, std::streamsize count) {
    if (count <= 0)
        return 0;
    // Taken as an index before the vector can grow, because the old pointers may not survive the
    // insert.
    size_t read = readPosition();
    const size_t size = static_cast<size_t>(count);
    // Bytes over the end are appended rather than written into a buffer
    // grown and cleared first: clearing cost as much as the copy.
    const size_t inside = std::min(size, m_data.size() - m_writePosition);
    // With 10 bytes held and the write position at 8, writing 5 overwrites 2, appends 3 and ends
    // at position 13.
    std::memcpy(m_data.data() + m_writePosition, bytes, inside);
    m_data.insert(m_data.end(), reinterpret_cast<const uint8_t*>(bytes) + inside,
                  reinterpret_cast<const uint8_t*>(bytes) + size);
    m_writePosition += size;
    resetGetArea(read);
    return count;
}

MemoryStreamBuffer::int_type MemoryStreamBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    char_type byte = traits_type::to_char_type(ch);
    xsputn(&byte, 1);
    return ch;
}

MemoryStreamBuffer::pos_type MemoryStreamBuffer::seekoff(off_type offset, std::ios_base::seekdir direction,
                                                         std::ios_base::openmode which) {
    const pos_type failed = pos_type(off_type(-1));
    bool in = which & std::ios_base::in, out = which & std::ios_base::out;
    // With both directions or neither selected, "current" could mean either of two positions, so
    // the call is refused.
    if (in == out && direction == std::ios_base::cur)
        return failed;
    off_type base = 0;
    if (direction == std::ios_base::cur)
        base = static_cast<off_type>(in ? readPosition() : m_writePosition);
    else if (direction == std::ios_base::end)
        base = static_cast<off_type>(m_data.size());
    off_type target = base + offset;
    // The end itself is a valid target, anything past it is not: with 10 bytes, -3 from the end
    // gives 7 and +1 fails. xsputn relies on this when it subtracts the write position from the
    // size.
    if (target < 0 || target > static_cast<off_type>(m_data.size()))
        return failed;
    if (in)
        resetGetArea(static_cast<size_t>(target));
    if (out)
        m_writePosition = static_cast<size_t>(target);
    return pos_type(target);
}

MemoryStreamBuffer::pos_type MemoryStreamBuffer::seekpos(pos_type position, std::ios_base::openmode which) {
    return seekoff(off_type(position), std::ios_base::beg, which);
}

} // namespace PDF
