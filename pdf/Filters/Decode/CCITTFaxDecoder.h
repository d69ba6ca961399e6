#pragma once

#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/Decoder.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace PDF {

// CCITTFaxDecode: Group 3 one-dimensional, mixed one- and two-dimensional, and
// Group 4 data into rows of Columns pixels, one bit each (1 white, unless
// BlackIs1), padded to whole bytes. Coding errors are logged and decoding goes
// on; they never throw.
class CCITTFaxDecoder : public Decoder {
public:
    CCITTFaxDecoder();
    ~CCITTFaxDecoder() override;

    void Decode(const uint8_t* data, size_t size, std::ostream& output,
                const std::shared_ptr<FilterParameters>& parameters) override;

private:
    static constexpr int EndOfData = -1;

    void DecodeRows(std::ostream& output);
    // Decodes the next row into the coding line; false when no row is left.
    bool DecodeRow();
    void DecodeTwoDimRow();
    void DecodeOneDimRow();
    // The row's pixels as bytes, BlackIs1 applied.
    void GetRow(std::vector<uint8_t>& row) const;

    void AddPixels(int a1, int black);
    void AddPixelsNeg(int a1, int black);
    // A reference-line change; an index outside the line is a coding error.
    int Reference(int index);
    int ReadRun(int black);
    int GetWhiteCode();
    int GetBlackCode();
    int GetTwoDimCode();

    int LookBits(int count);
    void EatBits(int count);
    void AlignInput() { m_inputBits &= ~7; }

    std::shared_ptr<CCITTFaxParameters> m_parameters;
    int m_k = 0;
    int m_columns = 0;
    int m_rows = 0;
    bool m_endOfLine = false;
    bool m_encodedByteAlign = false;
    bool m_endOfBlock = true;
    bool m_blackIs1 = false;

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_position = 0;
    std::vector<int> m_codingLine;
    std::vector<int> m_referenceLine;
    int m_referenceLength = 0;
    int m_a0 = 0;
    int m_row = 0;
    bool m_nextRowTwoDim = false;
    uint32_t m_inputBuffer = 0;
    int m_inputBits = 0;
    bool m_end = false;
    bool m_error = false;
};

} // namespace PDF
