#pragma once

#include <cstdint>
#include <streambuf>

namespace PDF {

// Passes writes on to another stream buffer and fails with "Decoded data
// exceeds limit" before the bytes written would pass the limit, so that a
// small hostile stream cannot exhaust memory. A stream over it must have
// badbit in its exception mask for the failure to reach the writer.
class LimitedStreamBuffer : public std::streambuf {
public:
    LimitedStreamBuffer(std::streambuf* target, uint64_t limit);

    uint64_t GetWritten() const { return m_written; }

protected:
    std::streamsize xsputn(const char_type* bytes, std::streamsize count) override;
    int_type overflow(int_type ch) override;
    int sync() override;

private:
    std::streambuf* m_target;
    uint64_t m_limit;
    uint64_t m_written = 0;
};

} // namespace PDF
