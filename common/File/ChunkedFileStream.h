#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace CommonUtils {

// A C stream (std::FILE*) writing a new file through a buffer of its own
// whose writes reach the kernel in chunks of at most ChunkSize bytes, for
// writers that want a FILE* (image coders). With writes of a megabyte (a
// TIFF strip, which the C library hands past its buffer) the kernel looks
// for large runs of free pages for the page cache, which on a busy machine
// took three times the system time of 64 KiB writes. The stream seeks and
// closes as one of fopen does; a chunk the kernel takes short marks the
// stream failed.
class ChunkedFileStream {
public:
    static constexpr std::size_t ChunkSize = std::size_t(64) << 10;

    ChunkedFileStream() = default;
    // Closes a stream that was not closed, without a word: Close is the one
    // that reports.
    ~ChunkedFileStream();
    ChunkedFileStream(const ChunkedFileStream&) = delete;
    ChunkedFileStream& operator=(const ChunkedFileStream&) = delete;

    // Creates or truncates the file at the path and returns its stream;
    // null, with errno set, when it cannot be created.
    std::FILE* Open(const std::string& path);
    // The open stream, or null.
    std::FILE* Get() const { return m_file; }
    // Writes what is buffered and closes the file. False when a write, the
    // flush or the close failed, or nothing was open.
    bool Close();

private:
    // The stream's cookie: its functions write, seek and close through it.
    int m_descriptor = -1;
    std::FILE* m_file = nullptr;
    std::vector<char> m_buffer;
};

} // namespace CommonUtils
