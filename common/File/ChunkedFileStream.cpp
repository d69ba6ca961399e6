/*
 * Puts a C stream on top of a file descriptor by means of fopencookie, so that the library's
 * writes, seeks and close run through the callbacks here. The cookie is the address of the
 * descriptor member, and the stream also uses the object's own buffer, so the object must stay in
 * place while the stream is open.
 */
#include "common/File/ChunkedFileStream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace CommonUtils {

namespace {

int& descriptorOf(void* cookie) {
    return *static_cast<int*>(cookie);
}

ssize_t writeChunks(void* cookie, const char* data, size_t size) {
    const int descriptor = descriptorOf(cookie);
    size_t done = 0;
    while (done < size) {
        // A write may take less than asked, so the loop goes on from what was done: 150000 bytes
        // taken in full go out as 65536, 65536 and 18928.
        const ssize_t n = ::write(descriptor, data + done, std::min(size - done, ChunkedFileStream::ChunkSize));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // Fewer bytes than asked marks the stream failed.
    return static_cast<ssize_t>(done);
}

int seekDescriptor(void* cookie, off64_t* offset, int whence) {
    const off64_t position = ::lseek64(descriptorOf(cookie), *offset, whence);
    if (position < 0)
        return -1;
    *offset = position;
    return 0;
}

int closeDescriptor(void* cookie) {
    int& descriptor = descriptorOf(cookie);
    const int result = ::close(descriptor);
    descriptor = -1;
    return result;
}

} // namespace

ChunkedFileStream::~ChunkedFileStream() {
    // The final flush inside fclose still needs the descriptor and the buffer; members are
    // destroyed only after this body.
    if (m_file)
        std::fclose(m_file);
}

std::FILE* ChunkedFileStream::Open(const std::string& path) {
    if (m_file)
        Close();
    m_descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_descriptor < 0)
        return nullptr;
    cookie_io_functions_t functions{};
    functions.write = &writeChunks;
    functions.seek = &seekDescriptor;
    functions.close = &closeDescriptor;
    m_file = fopencookie(&m_descriptor, "wb", functions);
    if (!m_file) {
        // The close may change errno, which the caller reads to learn why opening failed.
        const int error = errno;
        ::close(m_descriptor);
        m_descriptor = -1;
        errno = error;
        return nullptr;
    }
    // Coders write a row or a strip at a time: through the C library's own
    // buffer of a few kilobytes a rendered page took a thousand writes or
    // more.
    m_buffer.resize(ChunkSize);
    // The buffer must be set before the first output and must not be resized while the stream uses
    // it.
    std::setvbuf(m_file, m_buffer.data(), _IOFBF, m_buffer.size());
    return m_file;
}

bool ChunkedFileStream::Close() {
    if (!m_file)
        return false;
    std::FILE* file = m_file;
    // Cleared first so that the destructor cannot close the stream a second time.
    m_file = nullptr;
    const bool written = std::fflush(file) == 0 && !std::ferror(file);
    // fclose stands first in the condition so that the file is closed even when writing failed.
    return std::fclose(file) == 0 && written;
}

} // namespace CommonUtils
