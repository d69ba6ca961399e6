#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <vector>

namespace CommonUtils {

// A file written through a buffer of its own that keeps the system's reason
// for the first write that failed: after it nothing more is written, and
// Close reports it. It is a stream buffer, so a std::ostream can write into
// it (tellp counts the bytes written), and Write serves writers that hand
// over blocks.
class OutputFile : public std::streambuf {
public:
    // Creates or truncates the file at the UTF-8 path. Throws "Can't open
    // file '%s' for writing: %s" with the system's reason.
    explicit OutputFile(const std::string& path);
    // Closes a file that was not closed, without a word: Close is the one
    // that reports.
    ~OutputFile() override;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends the bytes; false once a write has failed.
    bool Write(const char* data, size_t size);
    bool Failed() const { return m_error != 0; }
    // Writes what is buffered and closes the file. Throws "Can't write file
    // '%s': %s" with the system's reason when a write or the close failed.
    void Close();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;
    pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;

private:
    bool flushBuffer();

    std::string m_path;
    int m_descriptor = -1;
    int m_error = 0;
    unsigned long long m_flushed = 0;
    std::vector<char> m_buffer;
};

} // namespace CommonUtils
