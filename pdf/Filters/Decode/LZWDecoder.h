#pragma once

#include "pdf/Filters/Decode/IPredictorDataProvider.h"
#include "pdf/Filters/Decoder.h"

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace PDF {

// LZWDecode: variable-width codes of 9 to 12 bits, most significant bit first,
// clear code 256, end-of-data code 257, with or without early change. Malformed
// data ends the decoding quietly with what was decoded so far.
class LZWDecoder : public Decoder, public IPredictorDataProvider {
public:
    LZWDecoder();
    ~LZWDecoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

    // The next up to 4097 decoded bytes; false once nothing more comes.
    bool ReadData(std::vector<uint8_t>& block) override;

private:
    static constexpr int TableSize = 4097;

    struct Entry {
        uint16_t length;
        uint16_t head;
        uint8_t tail;
    };

    void Start(const uint8_t* data, size_t size, int earlyChange);
    void ClearTable();
    // The next code, or -1 when the data ends inside it.
    int ReadCode();
    // Makes the next code's string the current sequence; false at the end.
    bool NextSequence();

    std::array<Entry, TableSize> m_table;
    std::array<uint8_t, TableSize> m_sequence;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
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
