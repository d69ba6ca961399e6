/*
 * Packs input bytes into 32-bit groups, turns them into base-85 digits in a fixed text buffer, and
 * writes that buffer out with optional line breaks. Encode resets the group, buffer and line state
 * first, so one object can serve several calls in turn. The line position outlives a buffer flush,
 * which keeps line lengths right across flushes.
 */
#include "pdf/Filters/Encode/Ascii85Encoder.h"

#include "common/Exception.h"
#include "pdf/Filters/Encode/ParameterIntegers.h"

#include <algorithm>
#include <vector>

namespace PDF {

namespace {

// Missing, negative and zero widths all come out as 0, which WriteLines takes as no line breaks.
int64_t LineWidth(const std::shared_ptr<FilterParameters>& parameters) {
    std::vector<int> layout = ParameterIntegers(parameters);
    return layout.empty() || layout[0] < 0 ? 0 : layout[0];
}

} // namespace

Ascii85Encoder::~Ascii85Encoder() = default;

// Appends the group (completed with zero bytes) as five digits, or as "z"
// for a whole group of zeros; a partial group keeps count + 1 digits.
void Ascii85Encoder::EncodeGroup(int count) {
    // Moves a partial group to the top bytes: a lone 0x41 becomes 0x41000000. count must be 1 to
    // 4, since 0 would shift by the full 32 bits.
    uint32_t value = m_group << (8 * (4 - count));
    // A partial group of zeros stays in digits, because "z" stands for four bytes: one zero byte
    // gives "!!".
    if (count == 4 && value == 0) {
        m_text[m_textLength++] = 'z';
    } else {
        char digits[5];
        // The remainders come lowest digit first, so the array is filled from its end. 0x41000000
        // starts with digits 20 and 75, and a lone 0x41 is therefore written as "5l".
        for (int i = 4; i >= 0; --i) {
            digits[i] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        for (int i = 0; i <= count; ++i)
            m_text[m_textLength++] = digits[i];
    }
    m_group = 0;
    m_groupCount = 0;
}

// Line breaks go in wherever the current line reaches the width.
void Ascii85Encoder::WriteLines(std::ostream& output, const char* text, size_t count) {
    VYT_TRY {
        if (m_lineWidth <= 0) {
            output.write(text, static_cast<std::streamsize>(count));
        } else {
            while (count > 0) {
                // The line length is below the width here, so a piece has at least one character.
                // With width 72 and 70 already on the line, 10 characters split into 2, a line
                // feed and 8.
                size_t piece = static_cast<size_t>(
                    std::min<int64_t>(static_cast<int64_t>(count), m_lineWidth - m_lineLength));
                output.write(text, static_cast<std::streamsize>(piece));
                text += piece;
                count -= piece;
                m_lineLength += static_cast<int64_t>(piece);
                if (m_lineLength >= m_lineWidth) {
                    output.put('\n');
                    m_lineLength = 0;
                }
            }
        }
        if (!output)
            VYT_THROW("Output stream write error");
    }
    VYT_CATCH
}

void Ascii85Encoder::FlushText(std::ostream& output) {
    VYT_TRY {
        WriteLines(output, m_text.data(), m_textLength);
        m_textLength = 0;
    }
    VYT_CATCH
}

void Ascii85Encoder::Encode(const uint8_t* data, size_t size, std::ostream& output,
                            const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        m_textLength = 0;
        m_group = 0;
        m_groupCount = 0;
        m_lineLength = 0;
        m_lineWidth = LineWidth(parameters);
        for (size_t i = 0; i < size; ++i) {
            m_group = (m_group << 8) | data[i];
            if (++m_groupCount == 4)
                EncodeGroup(4);
            // A group adds at most five characters, so starting from 4090 or fewer it ends within
            // the 4096 of the buffer.
            if (m_textLength > 4090)
                FlushText(output);
        }
        if (m_groupCount > 0)
            EncodeGroup(m_groupCount);
        FlushText(output);
        WriteLines(output, "~>", 2);
    }
    VYT_CATCH
}

} // namespace PDF
