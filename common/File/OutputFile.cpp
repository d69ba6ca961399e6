/*
 * Gathers bytes in one fixed block and passes them to the descriptor with plain system writes.
 * Single characters and whole blocks both land between pbase and pptr, and flushBuffer is the one
 * place that empties that range. The first failure stays in m_error, which xsputn, overflow and
 * flushBuffer check before they write. Close has to run before destruction, because the destructor
 * does not flush.
 */
#include "common/File/OutputFile.h"

#include "common/Exception.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace CommonUtils {

namespace {

const size_t BufferSize = 1 << 16;

} // namespace

OutputFile::OutputFile(const std::string& path) : m_path(path) {
    VYT_TRY {
        m_descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_descriptor < 0)
            VYT_THROW("Can't open file '%s' for writing: %s", path.c_str(), std::strerror(errno));
        m_buffer.resize(BufferSize);
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    }
    VYT_CATCH
}

OutputFile::~OutputFile() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

bool OutputFile::flushBuffer() {
    const char* data = pbase();
    size_t left = static_cast<size_t>(pptr() - pbase());
    while (left > 0 && m_error == 0) {
        const ssize_t written = ::write(m_descriptor, data, left);
        if (written < 0) {
            // EINTR leaves m_error at 0, so the loop tries the same bytes again.
            if (errno != EINTR)
                m_error = errno;
            continue;
        }
        // A write that takes nothing sets no errno; EIO gives Close a reason to report.
        if (written == 0) {
            m_error = EIO;
            break;
        }
        data += written;
        left -= static_cast<size_t>(written);
        m_flushed += static_cast<unsigned long long>(written);
    }
    // Emptied after a failure too: bytes that could not be written are dropped, not tried again.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    return m_error == 0;
}

bool OutputFile::Write(const char* data, size_t size) {
    return static_cast<size_t>(xsputn(data, static_cast<std::streamsize>(size))) == size;
}

// With an empty buffer, 70000 bytes fill it with 65536, flush, and leave 4464 waiting. A block
// that just fills the buffer is not flushed until the next call, so a disk error can show later
// than the write that caused it.
std::streamsize OutputFile::xsputn(const char* data, std::streamsize size) {
    if (m_error != 0 || m_descriptor < 0)
        return 0;
    std::streamsize done = 0;
    while (done < size) {
        std::streamsize room = epptr() - pptr();
        if (room == 0) {
            if (!flushBuffer())
                return done;
            room = epptr() - pptr();
        }
        const std::streamsize part = std::min(room, size - done);
        std::memcpy(pptr(), data + done, static_cast<size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

OutputFile::int_type OutputFile::overflow(int_type c) {
    // The flush makes room for c; eof asks for the flush alone.
    if (m_error != 0 || m_descriptor < 0 || !flushBuffer())
        return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int OutputFile::sync() {
    return m_descriptor >= 0 && flushBuffer() ? 0 : -1;
}

OutputFile::pos_type OutputFile::seekoff(off_type offset, std::ios_base::seekdir direction,
                                         std::ios_base::openmode which) {
    // Only the position is asked for: the file is written front to back.
    if (offset != 0 || direction != std::ios_base::cur || !(which & std::ios_base::out) || m_error != 0)
        return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(m_flushed + static_cast<unsigned long long>(pptr() - pbase())));
}

// The descriptor is cleared before ::close, so a second Close or the destructor cannot close a
// number that the system may have reused.
void OutputFile::Close() {
    VYT_TRY {
        if (m_descriptor < 0)
            return;
        flushBuffer();
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        if (::close(descriptor) != 0 && m_error == 0 && errno != EINTR)
            m_error = errno;
        if (m_error != 0)
            VYT_THROW("Can't write file '%s': %s", m_path.c_str(), std::strerror(m_error));
    }
    VYT_CATCH
}

} // namespace CommonUtils
