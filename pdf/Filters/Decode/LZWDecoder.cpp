#include "pdf/Filters/Decode/LZWDecoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/LZWParameters.h"

#include <cstring>

namespace PDF {

namespace {
constexpr int ClearCode = 256;
constexpr int EndCode = 257;
} // namespace

LZWDecoder::LZWDecoder() {
    Reset(1);
}

LZWDecoder::~LZWDecoder() = default;

void LZWDecoder::Reset(int early) {
    m_early = early;
    m_inputBuffer = 0;
    m_inputBits = 0;
    m_ended = false;
    ClearTable();
}

void LZWDecoder::ClearTable() {
    m_nextCode = 258;
    m_nextBits = 9;
    m_sequenceIndex = 0;
    m_sequenceLength = 0;
    m_first = true;
}

int LZWDecoder::ReadCode(std::streambuf& input) {
    while (m_inputBits < m_nextBits) {
        int c = input.sbumpc();
        if (c == std::char_traits<char>::eof())
            return -1;
        m_inputBuffer = (m_inputBuffer << 8) | static_cast<uint32_t>(c & 0xFF);
        m_inputBits += 8;
    }
    m_inputBits -= m_nextBits;
    return static_cast<int>((m_inputBuffer >> m_inputBits) & ((1u << m_nextBits) - 1));
}

bool LZWDecoder::NextSequence(std::streambuf& input) {
    int code;
    for (;;) {
        code = ReadCode(input);
        if (code < 0 || code == EndCode)
            return false;
        if (code != ClearCode)
            break;
        ClearTable();
    }
    if (m_nextCode > TableSize - 1)
        ClearTable();

    int previousLength = m_sequenceLength;
    if (code < 256) {
        m_sequence[0] = static_cast<uint8_t>(code);
        m_sequenceLength = 1;
    } else if (code < m_nextCode) {
        // Entries below next code always chain down to a byte through heads
        // that are smaller than themselves, so the walk stays in the table.
        m_sequenceLength = m_table[code].length;
        int j = code;
        for (int i = m_sequenceLength - 1; i > 0; --i) {
            m_sequence[i] = m_table[j].tail;
            j = m_table[j].head;
        }
        m_sequence[0] = static_cast<uint8_t>(j);
    } else if (code == m_nextCode) {
        // The string being defined: the previous one plus its own first byte.
        m_sequence[m_sequenceLength] = static_cast<uint8_t>(m_newChar);
        ++m_sequenceLength;
    } else {
        return false;
    }

    m_newChar = m_sequence[0];
    if (m_first) {
        m_first = false;
    } else {
        m_table[m_nextCode] = Entry{static_cast<uint16_t>(previousLength + 1),
                                    static_cast<uint16_t>(m_previousCode),
                                    static_cast<uint8_t>(m_newChar)};
        ++m_nextCode;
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

bool LZWDecoder::ReadData(std::istream& input, std::ostream& output) {
    VYT_TRY {
        if (m_ended)
            return false;
        std::streambuf& source = *input.rdbuf();
        int written = 0;
        while (written < TableSize) {
            if (m_sequenceIndex >= m_sequenceLength && !NextSequence(source)) {
                m_ended = true;
                break;
            }
            int count = std::min(m_sequenceLength - m_sequenceIndex, TableSize - written);
            std::memcpy(m_block.data() + written, m_sequence.data() + m_sequenceIndex, count);
            m_sequenceIndex += count;
            written += count;
        }
        if (written > 0) {
            output.write(reinterpret_cast<const char*>(m_block.data()), written);
            if (!output)
                VYT_THROW("Output stream write error");
        }
        return written > 0;
    }
    VYT_CATCH
}

void LZWDecoder::Decode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        try {
            auto lzw = ObjectCast<LZWParameters>(parameters);
            Reset(lzw ? lzw->GetEarlyChange() : 1);
            while (ReadData(input, output)) {
            }
        } catch (const std::exception& e) {
            LOG_ERROR("Exception: %s", e.what());
            VYT_THROW("Decode exception");
        } catch (...) {
            LOG_ERROR("Unknown Exception.");
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
