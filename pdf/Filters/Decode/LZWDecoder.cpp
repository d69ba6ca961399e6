/*
 * Expands LZW data, writing it directly or through a Predictor that pulls it with ReadData. Start
 * must come first, as it points the decoder at the caller's bytes, which are not copied, and
 * resets the state. ReadData fills blocks from the current sequence and calls NextSequence for
 * another when it is used up. NextSequence takes a code from ReadCode, rebuilds its string and
 * adds one table entry, which in turn decides how wide the next code is.
 */
#include "pdf/Filters/Decode/LZWDecoder.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/Decode/Predictor.h"
#include "pdf/Filters/LZWParameters.h"

#include <algorithm>
#include <cstring>

namespace PDF {

namespace {
constexpr int ClearCode = 256;
constexpr int EndCode = 257;
} // namespace

LZWDecoder::LZWDecoder() {
    // An empty input, so that ReadData before any Decode just returns false.
    Start(nullptr, 0, 1);
}

LZWDecoder::~LZWDecoder() = default;

void LZWDecoder::Start(const uint8_t* data, size_t size, int earlyChange) {
    m_data = data;
    m_size = size;
    m_position = 0;
    m_early = earlyChange;
    m_inputBuffer = 0;
    m_inputBits = 0;
    m_ended = false;
    ClearTable();
}

// Old entries stay in the array but are out of reach, because NextSequence only looks up codes
// below m_nextCode.
void LZWDecoder::ClearTable() {
    m_nextCode = 258;
    m_nextBits = 9;
    m_sequenceIndex = 0;
    m_sequenceLength = 0;
    m_first = true;
}

int LZWDecoder::ReadCode() {
    while (m_inputBits < m_nextBits) {
        if (m_position >= m_size)
            return -1;
        // New bytes enter at the low end and unused bits wait for the next code. Bytes 0x80 0x10
        // at 9 bits give 0x8010 >> 7 = 256, with 7 bits left over.
        m_inputBuffer = (m_inputBuffer << 8) | m_data[m_position++];
        m_inputBits += 8;
    }
    m_inputBits -= m_nextBits;
    return static_cast<int>((m_inputBuffer >> m_inputBits) & ((1u << m_nextBits) - 1));
}

bool LZWDecoder::NextSequence() {
    int code;
    for (;;) {
        code = ReadCode();
        if (code < 0 || code == EndCode)
            return false;
        if (code != ClearCode)
            break;
        ClearTable();
    }
    // The new entry is stored at m_nextCode further down, so that index must not pass 4096, the
    // last one in the table.
    if (m_nextCode > TableSize - 1)
        ClearTable();

    // Kept for the new entry, since m_sequenceLength is about to change.
    int previousLength = m_sequenceLength;
    if (code < 256) {
        m_sequence[0] = static_cast<uint8_t>(code);
        m_sequenceLength = 1;
    } else if (code < m_nextCode) {
        // Entries below next code always chain down to a byte through heads
        // that are smaller than themselves, so the walk stays in the table.
        m_sequenceLength = m_table[code].length;
        // Entries give their string from the end: for "ABC" the walk stores C, then B, and stops
        // with j being the byte A.
        int j = code;
        for (int i = m_sequenceLength - 1; i > 0; --i) {
            m_sequence[i] = m_table[j].tail;
            j = m_table[j].head;
        }
        m_sequence[0] = static_cast<uint8_t>(j);
    } else if (code == m_nextCode) {
        // The string being defined: the previous one plus its own first byte.
        m_sequence[m_sequenceLength] = static_cast<uint8_t>(m_newChar);
        // m_sequence still holds the previous string here, so "AB" becomes "ABA".
        ++m_sequenceLength;
    } else {
        return false;
    }

    m_newChar = m_sequence[0];
    // The first code after a clear has no predecessor and defines nothing. For codes 65 and 66,
    // the second one stores entry 258 with length 2, head 65 and tail 66.
    if (m_first) {
        m_first = false;
    } else {
        m_table[m_nextCode] = Entry{static_cast<uint16_t>(previousLength + 1),
                                    static_cast<uint16_t>(m_previousCode),
                                    static_cast<uint8_t>(m_newChar)};
        ++m_nextCode;
        // With early change 1 the codes grow to 10 bits when m_nextCode reaches 511, with 0 at
        // 512. Beyond 12 bits they don't grow.
        if (m_nextCode + m_early == 512)
            m_nextBits = 10;
        else if (m_nextCode + m_early == 1024)
            m_nextBits = 11;
        else if (m_nextCode + m_early == 2048)
            m_nextBits = 12;
    }
    m_previousCode = code;
    m_sequenceIndex = 0;
    return true;
}

bool LZWDecoder::ReadData(std::vector<uint8_t>& block) {
    VYT_TRY {
        block.clear();
        while (!m_ended && block.size() < TableSize) {
            if (m_sequenceIndex >= m_sequenceLength && !NextSequence()) {
                // Remembered, because another NextSequence call would read on past the end code.
                m_ended = true;
                break;
            }
            // A string may be split between blocks: with 4090 bytes in the block, 7 of a 20-byte
            // string fit and the other 13 open the next block.
            size_t count = std::min<size_t>(m_sequenceLength - m_sequenceIndex, TableSize - block.size());
            block.insert(block.end(), m_sequence.begin() + m_sequenceIndex, m_sequence.begin() + m_sequenceIndex + count);
            m_sequenceIndex += static_cast<int>(count);
        }
        return !block.empty();
    }
    VYT_CATCH
}

void LZWDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                        const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        try {
            // Without parameters, early change is 1 and no predictor runs.
            auto lzw = ObjectCast<LZWParameters>(parameters);
            Start(data, size, lzw ? lzw->GetEarlyChange() : 1);
            if (lzw && lzw->GetPredictor() != 1) {
                Predictor predictor(*this, lzw->GetPredictor(), lzw->GetColumns(), lzw->GetColors(),
                                    lzw->GetBitsPerComponent());
                predictor.Run(output);
            } else {
                std::vector<uint8_t> block;
                while (ReadData(block)) {
                    output.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size()));
                    if (!output)
                        VYT_THROW("Output stream write error");
                }
            }
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
