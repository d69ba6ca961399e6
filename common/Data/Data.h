#pragma once

#include <cstdint>
#include <vector>

namespace CommonUtils {
namespace Data {

// Packed raster samples, brought to whole bytes or 16-bit units so that they
// can be counted and compared one by one. Rows start on byte boundaries; a row
// width of 0 (or less) makes the whole buffer one row. Every function replaces
// the caller's vector with its result.

// Unpacks 1, 2 and 4-bit samples into bytes and 12-bit samples into 16-bit
// units, most significant byte first; the row padding is dropped. With `spread` the values
// are stretched over the full range (x255, x85, x17, x16). Returns the depth
// of the result: 8, or 16 for 12-bit input.
int ExpandData(std::vector<uint8_t>& data, int bitsPerSample, int rowWidth, bool spread);

// ExpandData followed by a decode array (one pair per component, sample i
// belonging to component i modulo the number of pairs). 8 and 16-bit data
// (16-bit units most significant byte first) are decoded in place. Results are held
// within the unit (0..255, 0..65535), as a decode pair may map past it.
// Returns 8 or 16.
int ExpandAndDecodeData(std::vector<uint8_t>& data, const std::vector<float>& decode,
                        int bitsPerSample, int rowWidth, bool spread);

// Rows of `rowBits` bits, each starting on a byte boundary, become one run of
// bits without padding (JoinRows), and back (PadRows): the rows of an image
// whose rows end inside a byte, for steps that take its samples as a run.
// The result holds exactly `rows` rows; missing input reads as zero bits.
void JoinRows(std::vector<uint8_t>& data, uint64_t rowBits, uint64_t rows);
void PadRows(std::vector<uint8_t>& data, uint64_t rowBits, uint64_t rows);
// Drops the first `shift` bits (1 to 7) of the data; the result is one byte
// shorter. Other shifts and empty data leave it as it is.
void ShiftLeft(std::vector<uint8_t>& data, int shift);

} // namespace Data
} // namespace CommonUtils
