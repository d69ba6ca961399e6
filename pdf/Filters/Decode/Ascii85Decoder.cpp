/*
 * Decodes base-85 text into bytes, five characters to four bytes, until the "~>" marker.
 * DecodeText gathers digits into a 32-bit value and passes finished groups to a small buffer in
 * front of the stream, which must be flushed before leaving because it has no flushing destructor.
 * Decode wraps this, logs a failure and reports it as one general exception.
 */
#include "pdf/Filters/Decode/Ascii85Decoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/Filters/CodecFailure.h"

#include <cstdint>
#include <vector>

namespace PDF {

namespace {

// Place values of the five digits, the most significant first: 85^4 down to 85^0.
constexpr uint32_t Powers85[5] = {52200625u, 614125u, 7225u, 85u, 1u};

class Output {
public:
    explicit Output(std::ostream& output) : m_output(output) { m_bytes.reserve(4096); }

    // Writes the top count bytes of value, high byte first; a short final group passes fewer than
    // 4, and 0 writes nothing.
    void Put(uint32_t value, int count) {
        for (int i = 0; i < count; ++i)
            m_bytes.push_back(static_cast<char>(value >> (24 - 8 * i)));
        // At most 4091 bytes wait before a call that adds up to 4, so the reserved 4096 are never
        // outgrown.
        if (m_bytes.size() >= 4092)
            Flush();
    }

    void Flush() {
        m_output.write(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        m_bytes.clear();
        if (!m_output)
            VYT_THROW("Output stream write error");
    }

private:
    std::ostream& m_output;
    std::vector<char> m_bytes;
};

} // namespace

Ascii85Decoder::~Ascii85Decoder() = default;

void Ascii85Decoder::DecodeText(const uint8_t* data, size_t size, std::ostream& output) {
    VYT_TRY {
        const int eof = -1;
        size_t position = 0;
        auto next = [&]() -> int { return position < size ? data[position++] : eof; };
        Output out(output);
        uint32_t value = 0;
        int count = 0;
        for (;;) {
            int c = next();
            if (c == eof) {
                // Flushing before the throw lets the bytes decoded so far reach the output; the
                // other error branches do the same.
                out.Flush();
                LOG_ERROR("ASCII85: EOF inside ascii85 section");
                VYT_THROW("Decode error");
            }
            if (c == 0 || c == 8 || c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 127)
                continue;
            // The letter z is short for four zero bytes and is valid only between groups, since
            // inside one it would leave the digits gathered so far without a place.
            if (c == 'z') {
                if (count != 0) {
                    out.Flush();
                    LOG_ERROR("ASCII85: z inside ascii85 5-tuple");
                    VYT_THROW("Decode error");
                }
                out.Put(0, 4);
            } else if (c >= '!' && c <= 'u') {
                value += static_cast<uint32_t>(c - '!') * Powers85[count];
                if (++count == 5) {
                    out.Put(value, 4);
                    value = 0;
                    count = 0;
                }
            } else if (c == '~') {
                if (next() != '>') {
                    out.Flush();
                    LOG_ERROR("ASCII85: ~ without > in ascii85 section");
                    VYT_THROW("Decode error");
                }
                if (count > 0) {
                    // A short group of n characters gives n-1 bytes. The missing low digits count
                    // as zero, so one unit of the last digit read is added to keep the truncated
                    // bytes from coming out too small. For "5l" the value is 1090071875, whose top
                    // byte is 64; adding 614125 makes it 65, the letter A.
                    value += Powers85[count - 1];
                    out.Put(value, count - 1);
                }
                // One more byte, commonly the line end after the marker.
                next();
                out.Flush();
                return;
            } else {
                out.Flush();
                LOG_ERROR("ASCII85: bad character in ascii85 region: %#o", static_cast<unsigned>(c));
                VYT_THROW("Decode error");
            }
        }
    }
    VYT_CATCH
}

void Ascii85Decoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                            const std::shared_ptr<FilterParameters>&) {
    VYT_TRY {
        try {
            DecodeText(data, size, output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
