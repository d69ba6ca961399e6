/*
 * Presents several byte ranges of one file as a single continuous input, read through a 64 KB
 * buffer. underflow refills the buffer from the current range and moves to the next one when that
 * is used up, while Rewind starts again at the first range.
 */
#include "pdf/BaseTypes/FileRangesStreamBuffer.h"

#include <algorithm>

namespace PDF {

namespace {
constexpr size_t bufferSize = 64 * 1024;
}

FileRangesStreamBuffer::FileRangesStreamBuffer(const std::string& path, std::vector<Range> ranges)
    : m_ranges(std::move(ranges)), m_buffer(bufferSize) {
    m_file.open(path, std::ios::in | std::ios::binary);
    Rewind();
}

void FileRangesStreamBuffer::Rewind() {
    m_range = 0;
    m_left = 0;
    m_started = false;
    // The empty get area forces the next read into underflow, which seeks afresh because m_started
    // is false.
    setg(m_buffer.data(), m_buffer.data(), m_buffer.data());
}

FileRangesStreamBuffer::int_type FileRangesStreamBuffer::underflow() {
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    while (m_range < m_ranges.size()) {
        if (!m_started) {
            const Range& range = m_ranges[m_range];
            if (m_file.pubseekpos(range.offset, std::ios::in) == std::streampos(std::streamoff(-1)))
                return traits_type::eof();
            m_left = range.length;
            m_started = true;
        }
        if (m_left > 0) {
            // Ranges of 70000 and 10 bytes give fills of 65536, 4464 and 10; a fill never mixes
            // two ranges.
            const std::streamsize wanted =
                static_cast<std::streamsize>(std::min<int64_t>(m_left, static_cast<int64_t>(m_buffer.size())));
            const std::streamsize got = m_file.sgetn(m_buffer.data(), wanted);
            if (got > 0) {
                m_left -= got;
                setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
                return traits_type::to_int_type(*gptr());
            }
        }
        // Range done, or the file ended inside it.
        ++m_range;
        m_started = false;
    }
    return traits_type::eof();
}

} // namespace PDF
