#pragma once

#include "pdf/Filters/FilterParameters.h"

#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

namespace PDF {

// LZWDecode: variable-width codes of 9 to 12 bits, most significant bit first,
// clear code 256, end-of-data code 257, with or without early change. Malformed
// data ends the decoding quietly with what was decoded so far.
class LZWDecoder {
public:
    LZWDecoder();
    virtual ~LZWDecoder();

    void Decode(std::istream& input, std::ostream& output, const std::shared_ptr<FilterParameters>& parameters);
    // Decodes up to one table string's worth of bytes (at most 4097) into the
    // output; false once nothing more comes.
    bool ReadData(std::istream& input, std::ostream& output);

private:
    static constexpr int TableSize = 4097;

    struct Entry {
        uint16_t length;
        uint16_t head;
        uint8_t tail;
    };

    void Reset(int early);
    void ClearTable();
    // The next code of the input, or -1 when the input ends inside it.
    int ReadCode(std::streambuf& input);
    // Makes the next code's string the current sequence; false at the end.
    bool NextSequence(std::streambuf& input);

    std::array<Entry, TableSize> m_table;
    std::array<uint8_t, TableSize> m_sequence;
    std::array<uint8_t, TableSize> m_block;
    int m_early = 1;
    uint32_t m_inputBuffer = 0;
    int m_inputBits = 0;
    int m_nextBits = 9;
    int m_nextCode = 258;
    int m_previousCode = 0;
    int m_newChar = 0;
    int m_sequenceIndex = 0;
    int m_sequenceLength = 0;
    bool m_first = true;
    bool m_ended = false;
};

} // namespace PDF
