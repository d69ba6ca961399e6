/*
 * Decodes fax-coded bitmaps row by row. DecodeRows resets the state, skips a leading end-of-line
 * code and then alternates DecodeRow, which fills the coding line, with GetRow, which turns that
 * line into packed pixels. A line is a list of columns where the colour changes, starting with the
 * end of a white run that may be empty. Two-dimensional rows are coded against the previous row,
 * so the coding line must survive until the next row has copied it. The bit reader's position is
 * shared by all the steps, so bits must be consumed in stream order.
 */
#include "pdf/Filters/Decode/CCITTFaxDecoder.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/CodecFailure.h"
#include "pdf/Filters/Decode/CCITTFaxCodes.h"

#include <algorithm>

namespace PDF {

namespace {

// Bounds the two line buffers, whose sizes follow from Columns.
constexpr int MaxColumns = 1 << 20;
// Runs are summed no further: any run beyond the row is cut at Columns anyway.
constexpr int MaxRun = 1 << 24;
// The end-of-line code as seen through a 12-bit look: eleven zeros and a one.
constexpr int EndOfLineCode = 0x001;

} // namespace

// These default parameters serve until Decode is given its own.
CCITTFaxDecoder::CCITTFaxDecoder() : m_parameters(CCITTFaxParameters::Create()) {
}

CCITTFaxDecoder::~CCITTFaxDecoder() = default;

// Returns the next count bits without consuming them. The low m_inputBits bits of the buffer are
// unread and older ones above them are masked off. With 5 bits left and 12 wanted, one byte is
// added to make 13, and the shift by 1 yields the upper 12.
int CCITTFaxDecoder::LookBits(int count) {
    while (m_inputBits < count) {
        if (m_position >= m_size) {
            // The end is reported only when no bit is left, so a short final code can still be
            // matched.
            if (m_inputBits == 0)
                return EndOfData;
            // The missing bits of the last code read as zeros.
            return static_cast<int>((m_inputBuffer << (count - m_inputBits)) & ((1u << count) - 1));
        }
        m_inputBuffer = (m_inputBuffer << 8) | m_data[m_position++];
        m_inputBits += 8;
    }
    return static_cast<int>((m_inputBuffer >> (m_inputBits - count)) & ((1u << count) - 1));
}

void CCITTFaxDecoder::EatBits(int count) {
    // Clamped because a look near the end may be padded with zeros, and a code matched there can
    // be longer than the bits left.
    m_inputBits = std::max(0, m_inputBits - count);
}

int CCITTFaxDecoder::GetWhiteCode() {
    int bits = LookBits(CCITTFaxCodes::WhiteLookBits);
    // At the end of the data a run of 1 is returned: it is below 64, so it ends ReadRun, and it
    // still moves the row forward.
    if (bits == EndOfData)
        return 1;
    const CCITTFaxCodes::Entry& entry = CCITTFaxCodes::WhiteLookup()[bits];
    if (entry.length > 0) {
        EatBits(entry.length);
        return entry.value;
    }
    LOG_ERROR("Bad white code (%04x) in CCITTFax stream", bits);
    // A bad code costs one bit and counts as one pixel, so both the input and the row advance and
    // decoding can't stall.
    EatBits(1);
    return 1;
}

int CCITTFaxDecoder::GetBlackCode() {
    int bits = LookBits(CCITTFaxCodes::BlackLookBits);
    if (bits == EndOfData)
        return 1;
    const CCITTFaxCodes::Entry& entry = CCITTFaxCodes::BlackLookup()[bits];
    if (entry.length > 0) {
        EatBits(entry.length);
        return entry.value;
    }
    LOG_ERROR("Bad black code (%04x) in CCITTFax stream", bits);
    EatBits(1);
    return 1;
}

int CCITTFaxDecoder::GetTwoDimCode() {
    int bits = LookBits(CCITTFaxCodes::ModeLookBits);
    if (bits == EndOfData)
        return EndOfData;
    const CCITTFaxCodes::Entry& entry = CCITTFaxCodes::ModeLookup()[bits];
    if (entry.length > 0) {
        EatBits(entry.length);
        return entry.value;
    }
    // Unlike a bad run code, a bad mode code consumes nothing: the caller treats it like the end
    // of the data and stops decoding after this row.
    LOG_ERROR("Bad two dim code (%04x) in CCITTFax stream", bits);
    return EndOfData;
}

// Adds up make-up codes until a terminating code below 64 arrives. A run of 200 is read as 192 and
// then 8; a run of exactly 64 needs a 0 after it.
int CCITTFaxDecoder::ReadRun(int black) {
    int total = 0;
    int code;
    do {
        code = black ? GetBlackCode() : GetWhiteCode();
        // The cap keeps the sum from overflowing on a long chain of make-up codes.
        total = std::min(total + code, MaxRun);
    } while (code >= 64);
    return total;
}

// The coding line holds strictly rising changes up to the a0 index, each at
// most Columns, so the a0 index never passes Columns; the check stays as a
// guard against a broken invariant, never as flow.
void CCITTFaxDecoder::AddPixels(int a1, int black) {
    // An empty run adds no entry; the parity test below sorts out the colours when the next run
    // comes.
    if (a1 <= m_codingLine[m_a0])
        return;
    if (a1 > m_columns) {
        LOG_ERROR("CCITTFax row is wrong length (%d)!=(%d)", a1, m_columns);
        m_error = true;
        a1 = m_columns;
    }
    // Even entries end white runs and odd ones black runs. If the parity doesn't fit the colour, a
    // new entry is opened, otherwise the current one is extended. White 3 then black 2 gives entry
    // 0 = 3 and entry 1 = 5.
    if ((m_a0 & 1) ^ black) {
        if (m_a0 + 1 >= static_cast<int>(m_codingLine.size())) {
            LOG_ERROR("Invalid CCITTFax code");
            m_error = true;
            m_codingLine[m_a0] = m_columns;
            return;
        }
        ++m_a0;
    }
    m_codingLine[m_a0] = a1;
}

// Like AddPixels, but the change may also lie left of the current position, as the left vertical
// modes allow.
void CCITTFaxDecoder::AddPixelsNeg(int a1, int black) {
    if (a1 > m_codingLine[m_a0]) {
        AddPixels(a1, black);
    } else if (a1 < m_codingLine[m_a0]) {
        if (a1 < 0) {
            LOG_ERROR("Invalid CCITTFax code");
            m_error = true;
            a1 = 0;
        }
        // Drops changes at or right of the new one so that the line keeps rising. With changes 4
        // and 6, a new change at 4 steps back to entry 0 and leaves just 4.
        while (m_a0 > 0 && a1 <= m_codingLine[m_a0 - 1])
            --m_a0;
        m_codingLine[m_a0] = a1;
    }
}

int CCITTFaxDecoder::Reference(int index) {
    if (index < 0 || index >= m_referenceLength) {
        LOG_ERROR("Invalid CCITTFax code");
        m_error = true;
        // The row's end stands in for a change that isn't there, so callers still get a usable
        // column.
        return m_columns;
    }
    return m_referenceLine[index];
}

void CCITTFaxDecoder::DecodeTwoDimRow() {
    int i = 0;
    // The finished row becomes the reference before the coding line is restarted below; reversing
    // that order would lose it.
    while (i < m_columns && m_codingLine[i] < m_columns) {
        m_referenceLine[i] = m_codingLine[i];
        ++i;
    }
    // The row's end is stored twice because pass mode reads the entry after b1. With 8 columns,
    // the changes 3, 5, 8 become 3, 5, 8, 8.
    m_referenceLine[i] = m_columns;
    m_referenceLine[i + 1] = m_columns;
    m_referenceLength = i + 2;

    m_codingLine[0] = 0;
    m_a0 = 0;
    int b1 = 0;
    int black = 0;
    // Moves b1 to the first change right of a0 (changes of one colour are
    // two entries apart).
    auto advanceB1 = [&] {
        while (Reference(b1) <= m_codingLine[m_a0] && Reference(b1) < m_columns)
            b1 += 2;
    };
    while (m_codingLine[m_a0] < m_columns) {
        int mode = GetTwoDimCode();
        switch (mode) {
        case CCITTFaxCodes::Pass: {
            // Pass mode carries the current colour on to below b2 without ending the run, so the
            // colour stays and b1 skips a pair of changes.
            int b2 = Reference(b1 + 1);
            AddPixels(b2, black);
            if (b2 < m_columns)
                b1 += 2;
            break;
        }
        case CCITTFaxCodes::Horizontal: {
            // Both runs are read before either is placed, since the second one's bits must be
            // consumed even if the first fills the row. The colour is the same again after the
            // pair.
            int run1 = ReadRun(black);
            int run2 = ReadRun(!black);
            AddPixels(m_codingLine[m_a0] + run1, black);
            if (m_codingLine[m_a0] < m_columns)
                AddPixels(m_codingLine[m_a0] + run2, !black);
            advanceB1();
            break;
        }
        case CCITTFaxCodes::Vertical0:
        case CCITTFaxCodes::VerticalRight1:
        case CCITTFaxCodes::VerticalRight2:
        case CCITTFaxCodes::VerticalRight3:
            // Relies on the enum order: the difference is the offset 0 to 3. With a reference
            // change at 3, VerticalRight1 puts the new change at 4.
            AddPixels(Reference(b1) + (mode - CCITTFaxCodes::Vertical0), black);
            black ^= 1;
            if (m_codingLine[m_a0] < m_columns) {
                // The colour has flipped, so b1 moves by one to a change of the other kind before
                // it advances in pairs.
                ++b1;
                advanceB1();
            }
            break;
        case CCITTFaxCodes::VerticalLeft1:
        case CCITTFaxCodes::VerticalLeft2:
        case CCITTFaxCodes::VerticalLeft3:
            // The offset is 1 to 3 to the left, again from the enum order.
            AddPixelsNeg(Reference(b1) - (mode - CCITTFaxCodes::VerticalLeft1 + 1), black);
            black ^= 1;
            if (m_codingLine[m_a0] < m_columns) {
                // After a move to the left, the preceding reference change may still lie right of
                // a0, so the search restarts one entry back. At index 0 it steps forward instead,
                // which flips the parity just as well.
                if (b1 > 0)
                    --b1;
                else
                    ++b1;
                advanceB1();
            }
            break;
        default:
            // No mode code: the data ended or is broken; the row ends white.
            AddPixels(m_columns, 0);
            m_end = true;
            break;
        }
    }
}

// Runs alternate from white, so a row that begins with black opens with a white run of 0.
void CCITTFaxDecoder::DecodeOneDimRow() {
    m_codingLine[0] = 0;
    m_a0 = 0;
    int black = 0;
    while (m_codingLine[m_a0] < m_columns) {
        AddPixels(m_codingLine[m_a0] + ReadRun(black), black);
        black ^= 1;
    }
}

bool CCITTFaxDecoder::DecodeRow() {
    if (m_end || LookBits(1) == EndOfData)
        return false;
    m_error = false;
    if (m_nextRowTwoDim)
        DecodeTwoDimRow();
    else
        DecodeOneDimRow();

    // With EndOfLine every row has its EOL, and byte-aligned data pads in
    // front of the EOL (so that it ends on a byte boundary, as libtiff and
    // fax machines write) or after it: the zero bits before the EOL are
    // skipped below, and only a row without EOL is aligned. Without
    // EndOfLine the rows themselves start on byte boundaries.
    if (m_encodedByteAlign && !m_endOfLine)
        AlignInput();

    bool gotEndOfLine = false;
    // Without an end-of-block code the row count ends the data. Rows of 0 never matches here, so
    // decoding then goes on until the input runs out. The flag takes effect on the next call, and
    // this row is still delivered.
    if (!m_endOfBlock && m_row + 1 == m_rows) {
        m_end = true;
    } else {
        int code = LookBits(12);
        // Fill bits are dropped one at a time because the code may start at any bit offset. The
        // loop ends even on all-zero data, as LookBits reports the end once the bits are used up.
        while (code == 0) {
            EatBits(1);
            code = LookBits(12);
        }
        if (code == EndOfLineCode) {
            EatBits(12);
            gotEndOfLine = true;
        } else if (code == EndOfData) {
            m_end = true;
        }
    }
    if (m_encodedByteAlign && m_endOfLine && !gotEndOfLine)
        AlignInput();

    if (!m_end && m_k > 0) {
        // For K above 0, a tag bit precedes each row: 0 means that the next one is
        // two-dimensional.
        m_nextRowTwoDim = LookBits(1) == 0;
        EatBits(1);
    }

    if (m_endOfBlock && gotEndOfLine) {
        // A second EOL starts the end of the block (RTC or EOFB).
        if (LookBits(12) == EndOfLineCode) {
            EatBits(12);
            if (m_k > 0)
                EatBits(1);
            // One code was consumed above and one just now. For K of 0 or more, four others
            // complete a block end of six; a negative K ends after two.
            if (m_k >= 0) {
                for (int i = 0; i < 4; ++i) {
                    if (LookBits(12) != EndOfLineCode)
                        LOG_ERROR("Bad RTC code in CCITTFax stream");
                    EatBits(12);
                    if (m_k > 0)
                        EatBits(1);
                }
            }
            m_end = true;
        }
    } else if (m_error && m_endOfLine) {
        // Resynchronises on the next EOL.
        int code;
        for (;;) {
            // Thirteen bits cover the code and the tag bit behind it, so the tag can be taken from
            // this look after both are consumed.
            code = LookBits(13);
            if (code == EndOfData) {
                m_end = true;
                // With no further end-of-line code the damaged row is dropped, not returned.
                return false;
            }
            if ((code >> 1) == EndOfLineCode)
                break;
            EatBits(1);
        }
        EatBits(12);
        if (m_k > 0) {
            EatBits(1);
            m_nextRowTwoDim = (code & 1) == 0;
        }
    }
    ++m_row;
    return true;
}

void CCITTFaxDecoder::GetRow(std::vector<uint8_t>& row) const {
    // Black everywhere, then the white runs (even indexes end white runs).
    std::fill(row.begin(), row.end(), 0);
    int start = 0;
    // Entries beyond the finished row may be left from earlier ones. They are never reached,
    // because the row's last valid change is at Columns and stops the loop.
    for (size_t i = 0; i < m_codingLine.size() && start < m_columns; ++i) {
        int end = std::min(m_codingLine[i], m_columns);
        if ((i & 1) == 0 && end > start) {
            int first = start;
            // Single bits are set up to a byte boundary, then whole bytes, then the rest. White
            // from 3 to 20 gives 0x1F, 0xFF and 0xF0.
            while (first < end && (first & 7) != 0) {
                row[first >> 3] |= static_cast<uint8_t>(0x80 >> (first & 7));
                ++first;
            }
            int whole = (end - first) >> 3;
            std::fill_n(row.begin() + (first >> 3), whole, uint8_t(0xFF));
            for (first += whole * 8; first < end; ++first)
                row[first >> 3] |= static_cast<uint8_t>(0x80 >> (first & 7));
        }
        start = std::max(start, end);
    }
    // The inversion covers the padding bits too: they are 0 by default and 1 with BlackIs1.
    if (m_blackIs1) {
        for (uint8_t& byte : row)
            byte = static_cast<uint8_t>(~byte);
    }
}

// All reading state is set anew here, so one decoder can be used for several streams. Rows written
// before a failure stay in the output.
void CCITTFaxDecoder::DecodeRows(std::ostream& output) {
    VYT_TRY {
        m_k = m_parameters->GetK();
        m_columns = m_parameters->GetColumns();
        m_rows = m_parameters->GetRows();
        m_endOfLine = m_parameters->GetEndOfLine();
        m_encodedByteAlign = m_parameters->GetEncodedByteAlign();
        m_endOfBlock = m_parameters->GetEndOfBlock();
        m_blackIs1 = m_parameters->GetBlackIs1();
        if (m_columns < 1 || m_columns > MaxColumns || m_rows < 0)
            VYT_THROW("Invalid CCITTFax parameters (Columns %i, Rows %i)", m_columns, m_rows);

        m_position = 0;
        m_codingLine.assign(m_columns + 1, 0);
        m_referenceLine.assign(m_columns + 2, 0);
        m_referenceLength = 0;
        m_codingLine[0] = m_columns; // an all-white row above the first
        m_a0 = 0;
        m_row = 0;
        m_nextRowTwoDim = m_k < 0;
        m_inputBuffer = 0;
        m_inputBits = 0;
        m_end = false;
        m_error = false;

        // Zero bits and an EOL may lead the data; K > 0 tags the first row.
        int code;
        while ((code = LookBits(12)) == 0)
            EatBits(1);
        if (code == EndOfLineCode)
            EatBits(12);
        if (m_k > 0) {
            // The first row's tag must be consumed here, since DecodeRow reads a tag only for the
            // row after its own.
            m_nextRowTwoDim = LookBits(1) == 0;
            EatBits(1);
        }

        std::vector<uint8_t> row((m_columns + 7) / 8);
        while (DecodeRow()) {
            GetRow(row);
            output.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
            if (!output)
                VYT_THROW("Output stream write error");
        }
    }
    VYT_CATCH
}

void CCITTFaxDecoder::Decode(const uint8_t* data, size_t size, std::ostream& output,
                             const std::shared_ptr<FilterParameters>& parameters) {
    VYT_TRY {
        try {
            // If the cast yields nothing, the parameters already held stay in use, including those
            // from an earlier call.
            if (auto own = ObjectCast<CCITTFaxParameters>(parameters))
                m_parameters = own;
            // The input is only borrowed, so it must stay alive until DecodeRows returns.
            m_data = data;
            m_size = size;
            DecodeRows(output);
        } catch (...) {
            LogCodecFailure();
            VYT_THROW("Decode exception");
        }
    }
    VYT_CATCH
}

} // namespace PDF
