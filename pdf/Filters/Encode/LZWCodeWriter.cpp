/*
 * Compresses bytes to variable-width LZW codes, packed high bit first into a buffer that is
 * flushed to the stream. Add extends the current string while the hash table knows it; otherwise
 * it writes the string's code and stores the longer string under the next free code. WriteCode
 * also decides the width of the code after it, so the order of table changes and writes matters.
 * Finish writes the string still held back and the end code.
 */
#include "pdf/Filters/Encode/LZWCodeWriter.h"

#include "common/Exception.h"

#include <algorithm>

namespace PDF {

namespace {
constexpr int ClearCode = 256;
constexpr int EndCode = 257;
} // namespace

// A key of -1 marks an empty slot; real keys are not negative.
LZWCodeWriter::LZWCodeWriter(std::ostream& output)
    : m_output(output), m_hashKeys(TableSize, -1), m_hashCodes(TableSize, 0) {
    m_buffer.fill(0);
}

// The codes can stay, since a code is read only where its key matches.
void LZWCodeWriter::ClearHash() {
    std::fill(m_hashKeys.begin(), m_hashKeys.end(), -1);
}

// The first byte only becomes the current string; its code is written once the string can't grow
// or at Finish.
void LZWCodeWriter::Start(uint8_t first) {
    VYT_TRY {
        m_started = true;
        m_bits = 9;
        m_maxCode = 511;
        m_nextFreeCode = 258;
        ClearHash();
        m_current = first;
        WriteCode(ClearCode);
    }
    VYT_CATCH
}

void LZWCodeWriter::Add(const uint8_t* bytes, size_t count) {
    VYT_TRY {
        size_t i = 0;
        if (!m_started && count > 0)
            Start(bytes[i++]);
        for (; i < count; ++i) {
            int c = bytes[i];
            // Joins the new byte and the code of the string before it. Different pairs can start
            // at the same slot, so the full key is compared.
            int32_t key = (c << MaxBits) + m_current;
            int slot = (c << HashShift) ^ m_current;
            if (m_hashKeys[slot] == key) {
                m_current = m_hashCodes[slot];
                continue;
            }
            if (m_hashKeys[slot] >= 0) {
                // Probing steps backwards with wrap-around. Slot 0 needs its own step, since
                // TableSize would lead back to the same slot. The search ends at the key or at an
                // empty slot, which then takes the new entry.
                int step = slot == 0 ? 1 : TableSize - slot;
                bool found = false;
                do {
                    slot -= step;
                    if (slot < 0)
                        slot += TableSize;
                    if (m_hashKeys[slot] == key) {
                        found = true;
                        break;
                    }
                } while (m_hashKeys[slot] >= 0);
                if (found) {
                    m_current = m_hashCodes[slot];
                    continue;
                }
            }
            // Written before the new entry is counted, because WriteCode picks the next width from
            // m_nextFreeCode.
            WriteCode(m_current);
            m_current = c;
            if (m_nextFreeCode < MaxMaxCode - 1) {
                m_hashCodes[slot] = static_cast<uint16_t>(m_nextFreeCode++);
                m_hashKeys[slot] = key;
            } else {
                ClearHash();
                m_nextFreeCode = 258;
                // Set before the write, so the clear code still has the old width and the codes
                // after it have 9 bits. The pair just seen is not stored; its last byte starts the
                // first string of the new table.
                m_clearPending = true;
                WriteCode(ClearCode);
            }
        }
    }
    VYT_CATCH
}

void LZWCodeWriter::Finish() {
    VYT_TRY {
        if (m_started)
            WriteCode(m_current);
        else
            WriteCode(ClearCode);
        WriteCode(EndCode);
        FlushBuffer((m_bitOffset + 7) / 8);
        m_bitOffset = 0;
    }
    VYT_CATCH
}

void LZWCodeWriter::WriteCode(int code) {
    VYT_TRY {
        // Bits already in the byte at the offset stay; the rest of the
        // buffer past the offset is zero.
        int offset = m_bitOffset;
        int remaining = m_bits;
        while (remaining > 0) {
            // Example from an empty buffer: 256 and 257 in 9 bits each give the bytes 80 40 40 in
            // hexadecimal, with the offset at 18.
            int byte = offset >> 3;
            int room = 8 - (offset & 7);
            int take = std::min(room, remaining);
            int part = (code >> (remaining - take)) & ((1 << take) - 1);
            m_buffer[byte] = static_cast<uint8_t>(m_buffer[byte] | (part << (room - take)));
            offset += take;
            remaining -= take;
        }
        m_bitOffset = offset;
        if (m_bitOffset >= FlushBits) {
            int whole = m_bitOffset >> 3;
            // Saved first, because FlushBuffer zeroes the whole buffer; the unfinished byte then
            // moves to the front.
            uint8_t partial = m_buffer[whole];
            FlushBuffer(whole);
            m_buffer[0] = partial;
            m_bitOffset &= 7;
        }

        if (m_clearPending) {
            m_bits = 9;
            m_maxCode = 511;
            m_clearPending = false;
        } else if (m_nextFreeCode >= m_maxCode && m_bits < MaxBits) {
            // The code written while m_nextFreeCode is 511 still has 9 bits; the next one has 10,
            // and the limit becomes 1023 unless 10 is the full width.
            ++m_bits;
            m_maxCode = m_bits == MaxBits ? MaxMaxCode : (1 << m_bits) - 1;
        }
    }
    VYT_CATCH
}

void LZWCodeWriter::FlushBuffer(int bytes) {
    VYT_TRY {
        if (bytes > 0) {
            // Finish rounds up to whole bytes, so 18 bits go out as 3 bytes, the last filled up
            // with zero bits.
            m_output.write(reinterpret_cast<const char*>(m_buffer.data()), bytes);
            if (!m_output)
                VYT_THROW("Can't write LZW output");
        }
        std::fill(m_buffer.begin(), m_buffer.end(), 0);
    }
    VYT_CATCH
}

} // namespace PDF
