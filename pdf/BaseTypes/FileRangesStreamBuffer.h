#pragma once

#include <cstdint>
#include <fstream>
#include <streambuf>
#include <string>
#include <vector>

namespace PDF {

// Reads byte ranges of one file one after the other, as if they were one run
// of bytes. A range that reaches past the end of the file stops there and the
// next range follows.
class FileRangesStreamBuffer : public std::streambuf {
public:
    struct Range {
        int64_t offset;
        int64_t length;
    };

    FileRangesStreamBuffer(const std::string& path, std::vector<Range> ranges);

    bool IsOpen() const { return m_file.is_open(); }
    // Back to the first byte of the first range.
    void Rewind();

protected:
    int_type underflow() override;

private:
    std::filebuf m_file;
    std::vector<Range> m_ranges;
    size_t m_range = 0;
    int64_t m_left = 0;
    bool m_started = false;
    std::vector<char> m_buffer;
};

} // namespace PDF
