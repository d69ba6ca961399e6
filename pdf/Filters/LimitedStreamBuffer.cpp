/*
 * Counts bytes on their way to the target buffer. No put area is ever set up, so each write
 * arrives in xsputn or overflow at once and the count never lags.
 */
#include "pdf/Filters/LimitedStreamBuffer.h"

#include "common/Exception.h"

namespace PDF {

LimitedStreamBuffer::LimitedStreamBuffer(std::streambuf* target, uint64_t limit)
    : m_target(target), m_limit(limit) {}

std::streamsize LimitedStreamBuffer::xsputn(const char_type* bytes, std::streamsize count) {
    if (count <= 0)
        return 0;
    // With a limit of 10 and 8 written, 2 more bytes pass, but 3 throw and none of them is
    // forwarded.
    if (m_written + static_cast<uint64_t>(count) > m_limit)
        VYT_THROW("Decoded data exceeds limit");
    std::streamsize written = m_target->sputn(bytes, count);
    m_written += static_cast<uint64_t>(written > 0 ? written : 0);
    return written;
}

LimitedStreamBuffer::int_type LimitedStreamBuffer::overflow(int_type ch) {
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    char_type byte = traits_type::to_char_type(ch);
    return xsputn(&byte, 1) == 1 ? ch : traits_type::eof();
}

int LimitedStreamBuffer::sync() {
    return m_target->pubsync();
}

} // namespace PDF
