/*
 * Checks the helpers that unpack image samples, map them through decode pairs and realign packed
 * rows, all of which rewrite the byte vector they are given. Expansion returns the depth of the
 * result: 8 for packed samples of 1, 2 and 4 bits, 16 for 12-bit ones, whose units are stored high
 * byte first. Decoding expands packed samples first and then maps each one through its pair, while
 * 8-bit and 16-bit data is mapped directly. Most suites are tables of cases, and the single tests
 * cover 16-bit layout, failures and the bit shifting of rows.
 */
#include "common/Data/Data.h"

#include "common/Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

namespace Data = CommonUtils::Data;
using Bytes = std::vector<uint8_t>;
using Units = std::vector<uint16_t>;

namespace {

// The fixed text for a quiet return makes a missing exception fail the comparison with the
// expected message.
std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

// 16-bit samples as PDF stores them: most significant byte first.
Bytes bytesOfUnits(const Units& units) {
    Bytes bytes;
    for (uint16_t unit : units) {
        bytes.push_back(uint8_t(unit >> 8));
        bytes.push_back(uint8_t(unit));
    }
    return bytes;
}

// The inverse of bytesOfUnits. An odd last byte is ignored, since the loop needs two bytes for a
// unit.
Units unitsOf(const Bytes& bytes) {
    Units units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(uint16_t(bytes[i] << 8 | bytes[i + 1]));
    return units;
}

} // namespace

// A width of 0 means the input is one run of samples without row padding; otherwise each row
// starts on a new byte. With spread set, samples are stretched over 0 to 255, and without it they
// keep their raw values.
struct ExpandCase {
    const char* name;
    Bytes input;
    int bits;
    int width;
    bool spread;
    Bytes expected;
};

class ExpandToBytes : public testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandToBytes, GivesExactlyTheSamplesOfEachRow) {
    const ExpandCase& c = GetParam();
    Bytes data = c.input;
    // The return value is the depth of the samples now in data, not a count of them.
    EXPECT_EQ(8, Data::ExpandData(data, c.bits, c.width, c.spread));
    EXPECT_EQ(c.expected, data);
}

// 0x1B is 00 01 10 11 in bits, so raw samples are 0 to 3 and spreading multiplies them by 85. For
// 4 bits the factor is 17, which takes 3 to 51. The names become parts of test names, so they must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Depths, ExpandToBytes,
    testing::Values(
        ExpandCase{"OneBitSpread", {0xA5}, 1, 0, true, {255, 0, 255, 0, 0, 255, 0, 255}},
        ExpandCase{"OneBitRaw", {0xA5}, 1, 0, false, {1, 0, 1, 0, 0, 1, 0, 1}},
        // Two rows of three samples, each padded to a byte: no padding and no
        // zero tail survive.
        ExpandCase{"OneBitRowsDropPadding", {0xE0, 0xA0}, 1, 3, false, {1, 1, 1, 1, 0, 1}},
        // Rows of ten samples span two bytes each.
        ExpandCase{"OneBitRowAcrossBytes", {0xFF, 0xC0, 0x00, 0x40}, 1, 10, false,
                   {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        // A short last row gives the samples that are there.
        ExpandCase{"OneBitShortLastRow", {0xFF, 0xC0, 0x80}, 1, 10, false,
                   {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
        ExpandCase{"TwoBitsSpread", {0x1B}, 2, 0, true, {0, 85, 170, 255}},
        ExpandCase{"TwoBitsRaw", {0x1B}, 2, 0, false, {0, 1, 2, 3}},
        ExpandCase{"TwoBitsRowsOfThree", {0x1B, 0xE4}, 2, 3, false, {0, 1, 2, 3, 2, 1}},
        ExpandCase{"FourBitsSpread", {0x3F}, 4, 0, true, {51, 255}},
        ExpandCase{"FourBitsRowsOfThree", {0x12, 0x30, 0x45, 0x60}, 4, 3, false, {1, 2, 3, 4, 5, 6}},
        ExpandCase{"Empty", {}, 4, 0, true, {}}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.name); });

TEST(ExpandData, TwelveBitsGiveSixteenBitUnits) {
    Bytes data{0x12, 0x34, 0x56};
    EXPECT_EQ(16, Data::ExpandData(data, 12, 0, false));
    EXPECT_EQ((Units{0x123, 0x456}), unitsOf(data));

    data = {0x12, 0x34, 0x56};
    // Spreading 12 bits shifts by four, so 0x123 becomes 0x1230. The largest sample therefore ends
    // at 0xFFF0, short of 0xFFFF, unlike the smaller depths, which reach 255.
    EXPECT_EQ(16, Data::ExpandData(data, 12, 0, true));
    EXPECT_EQ((Units{0x1230, 0x4560}), unitsOf(data));
}

TEST(ExpandData, TwelveBitRowsOfOddWidthStartOnByteBoundaries) {
    // Three samples take 36 bits: each row is five bytes, the last nibble padding.
    Bytes data{0x12, 0x34, 0x56, 0x78, 0x9F, 0xAB, 0xCD, 0xEF, 0x01, 0x2F};
    // Without the width, the padding nibble F that ends the first row would be read as the start
    // of the fourth sample.
    EXPECT_EQ(16, Data::ExpandData(data, 12, 3, false));
    EXPECT_EQ((Units{0x123, 0x456, 0x789, 0xABC, 0xDEF, 0x012}), unitsOf(data));
}

TEST(ExpandData, RefusesDepthsItDoesNotUnpack) {
    VytTest::EnsureLog();
    // Depths 8 and 16 need no unpacking and are refused here, although ExpandAndDecodeData accepts
    // them.
    for (int bits : {0, 3, 8, 16}) {
        Bytes data{1, 2};
        EXPECT_EQ("Invalid bps to expand", messageOf([&] { Data::ExpandData(data, bits, 0, true); }));
        // A refusal must leave the caller's data as it was.
        EXPECT_EQ((Bytes{1, 2}), data);
    }
    // The exception text leaves out the depth; only the log entry carries it.
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Invalid bps [16] to expand"));
}

// Decode holds pairs of low and high ends as fractions of the sample range. A sample v with
// maximum m becomes low x m + v x (high - low), and successive samples take successive pairs,
// starting over after the last.
struct DecodeCase {
    const char* name;
    Bytes input;
    std::vector<float> decode;
    int bits;
    bool spread;
    Bytes expected;
};

class DecodeToBytes : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeToBytes, MapsEverySampleThroughItsPair) {
    const DecodeCase& c = GetParam();
    Bytes data = c.input;
    EXPECT_EQ(8, Data::ExpandAndDecodeData(data, c.decode, c.bits, 0, c.spread));
    EXPECT_EQ(c.expected, data);
}

// With the pairs 1 0 and 0 1, the samples 10 20 30 40 alternate between inverted and unchanged:
// 255 - 10 = 245, 20, 255 - 30 = 225, 40. Raw 1-bit samples are inverted within 0 to 1, spread
// ones within 0 to 255.
INSTANTIATE_TEST_SUITE_P(
    Depths, DecodeToBytes,
    testing::Values(
        DecodeCase{"OneBitInvertedSpread", {0xF0}, {1, 0}, 1, true, {0, 0, 0, 0, 255, 255, 255, 255}},
        DecodeCase{"OneBitInvertedRaw", {0xF0}, {1, 0}, 1, false, {0, 0, 0, 0, 1, 1, 1, 1}},
        DecodeCase{"TwoBitsInverted", {0x1B}, {1, 0}, 2, true, {255, 170, 85, 0}},
        // 0.5 x 255 = 127.5 is cut toward zero.
        DecodeCase{"FourBitsHalfRange", {0x0F}, {0.5f, 1}, 4, true, {127, 255}},
        DecodeCase{"FourBitsIdentityExpandsOnly", {0x0F}, {0, 1}, 4, true, {0, 255}},
        DecodeCase{"FourBitsEmptyDecodeExpandsOnly", {0x3F}, {}, 4, true, {51, 255}},
        DecodeCase{"EightBitsInverted", {0, 255, 100}, {1, 0}, 8, false, {255, 0, 155}},
        DecodeCase{"EightBitsPairPerComponent", {10, 20, 30, 40}, {1, 0, 0, 1}, 8, false, {245, 20, 225, 40}},
        // A lone last number has no partner and is not a pair.
        DecodeCase{"EightBitsOddDecodeLength", {10, 20}, {1, 0, 0.5f}, 8, false, {245, 235}},
        // Identity data of whole bytes stays as it is.
        DecodeCase{"EightBitsIdentity", {10, 20, 30}, {0, 1, 0, 1}, 8, false, {10, 20, 30}},
        DecodeCase{"EightBitsEmptyDecode", {10, 20, 30}, {}, 8, false, {10, 20, 30}}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(ExpandAndDecodeData, SixteenBitUnitsAreDecodedInPlace) {
    Bytes data = bytesOfUnits({0, 65535, 1000});
    EXPECT_EQ(16, Data::ExpandAndDecodeData(data, {1, 0}, 16, 0, false));
    EXPECT_EQ((Units{65535, 0, 64535}), unitsOf(data));

    data = bytesOfUnits({0, 65535, 1000, 2000});
    // Two pairs alternate here too: 0 and 1000 are inverted to 65535 and 64535, while 65535 and
    // 2000 pass unchanged.
    EXPECT_EQ(16, Data::ExpandAndDecodeData(data, {1, 0, 0, 1}, 16, 0, false));
    EXPECT_EQ((Units{65535, 65535, 64535, 2000}), unitsOf(data));

    data = bytesOfUnits({7, 8});
    EXPECT_EQ(16, Data::ExpandAndDecodeData(data, {}, 16, 0, false));
    EXPECT_EQ((Units{7, 8}), unitsOf(data));
}

// Decode pairs may map samples past the unit's range; results stop at its
// ends instead of wrapping (200 through 0 2 is 255, not 144).
struct OutOfRangeCase {
    const char* name;
    std::vector<float> decode;
    Units eightBit;   // for the samples 0 100 127 128 200 255
    Units sixteenBit; // for the samples 0 1000 32767 32768 50000 65535
};

class DecodeOutOfRange : public testing::TestWithParam<OutOfRangeCase> {};

TEST_P(DecodeOutOfRange, ClampsToTheSampleRange) {
    const OutOfRangeCase& c = GetParam();
    Bytes bytes{0, 100, 127, 128, 200, 255};
    EXPECT_EQ(8, Data::ExpandAndDecodeData(bytes, c.decode, 8, 0, false));
    // The bytes are widened to 16-bit units so that they compare with the table and print as
    // numbers.
    EXPECT_EQ(c.eightBit, Units(bytes.begin(), bytes.end()));

    Bytes units = bytesOfUnits({0, 1000, 32767, 32768, 50000, 65535});
    EXPECT_EQ(16, Data::ExpandAndDecodeData(units, c.decode, 16, 0, false));
    EXPECT_EQ(c.sixteenBit, unitsOf(units));
}

// Through -1 1 an 8-bit sample v becomes 2v - 255: 127 gives -1 and is held at 0, 128 gives 1 and
// 200 gives 145. In 16 bits the same pair takes 50000 to 100000 - 65535 = 34465.
INSTANTIATE_TEST_SUITE_P(
    Pairs, DecodeOutOfRange,
    testing::Values(
        OutOfRangeCase{"ZeroTwo", {0, 2}, {0, 200, 254, 255, 255, 255}, {0, 2000, 65534, 65535, 65535, 65535}},
        OutOfRangeCase{"MinusOneOne", {-1, 1}, {0, 0, 0, 1, 145, 255}, {0, 0, 0, 1, 34465, 65535}},
        OutOfRangeCase{"OneZero", {1, 0}, {255, 155, 128, 127, 55, 0}, {65535, 64535, 32768, 32767, 15535, 0}}),
    [](const testing::TestParamInfo<OutOfRangeCase>& info) { return std::string(info.param.name); });

TEST(ExpandAndDecodeData, SixteenBitSamplesAreReadMostSignificantByteFirst) {
    Bytes data{0xFF, 0x00, 0x00, 0xFF};
    EXPECT_EQ(16, Data::ExpandAndDecodeData(data, {1, 0}, 16, 0, false));
    EXPECT_EQ((Bytes{0x00, 0xFF, 0xFF, 0x00}), data);

    data = {0x12, 0x34, 0x56};
    EXPECT_EQ(16, Data::ExpandData(data, 12, 0, false));
    EXPECT_EQ((Bytes{0x01, 0x23, 0x04, 0x56}), data);
}

TEST(ExpandAndDecodeData, TwelveBitsDecodeOverTheSpreadRange) {
    // Spread 12-bit samples run to 4095 x 16 = 65520.
    Bytes data{0x12, 0x3F, 0xFF};
    // The inversion runs from 65520 and not 65535, so the full sample 0xFFF lands exactly on 0
    // instead of leaving 15.
    EXPECT_EQ(16, Data::ExpandAndDecodeData(data, {1, 0}, 12, 0, true));
    EXPECT_EQ((Units{65520 - 0x1230, 0}), unitsOf(data));
}

TEST(ExpandAndDecodeData, KeepsRowsOfPackedSamples) {
    Bytes data{0xE0, 0xA0};
    // The rows are 111 and 101, each followed by five padding bits. Inverted and spread they give
    // 0 0 0 and 0 255 0; the padding must not turn into samples.
    EXPECT_EQ(8, Data::ExpandAndDecodeData(data, {1, 0}, 1, 3, true));
    EXPECT_EQ((Bytes{0, 0, 0, 0, 255, 0}), data);
}

TEST(ExpandAndDecodeData, Failures) {
    VytTest::EnsureLog();
    Bytes empty;
    // Empty input is an error when there is a real mapping to apply, while plain expansion accepts
    // it and gives an empty result.
    EXPECT_EQ("Invalid data size", messageOf([&] { Data::ExpandAndDecodeData(empty, {1, 0}, 4, 0, true); }));
    Bytes data{1};
    EXPECT_EQ("Invalid bps to expand", messageOf([&] { Data::ExpandAndDecodeData(data, {1, 0}, 3, 0, true); }));
    // An empty decode array skips the mapping but not the depth check.
    EXPECT_EQ("Invalid bps to expand", messageOf([&] { Data::ExpandAndDecodeData(data, {}, 5, 0, true); }));
    EXPECT_NE(std::string::npos, VytTest::LogText().find("Invalid bps [3] to expand"));
}

// The result is one byte shorter, because the last byte no longer has eight bits of its own. 0x12
// 0x34 moved by four is 0x23 and a lone nibble 4, which is dropped.
TEST(ShiftLeft, DropsTheLeadingBits) {
    Bytes data{0x12, 0x34};
    Data::ShiftLeft(data, 4);
    EXPECT_EQ((Bytes{0x23}), data);

    data = {0xC0, 0x80, 0xFF};
    Data::ShiftLeft(data, 1);
    EXPECT_EQ((Bytes{0x81, 0x01}), data);

    // A single byte has no following byte to fill it up, so nothing is left.
    data = {0x12};
    Data::ShiftLeft(data, 3);
    EXPECT_TRUE(data.empty());
}

// A shift out of range must not shorten the data either: even 0 keeps both bytes, where a valid
// shift would drop the last.
TEST(ShiftLeft, IgnoresShiftsOutsideOneToSeven) {
    for (int shift : {-1, 0, 8}) {
        Bytes data{0x12, 0x34};
        Data::ShiftLeft(data, shift);
        EXPECT_EQ((Bytes{0x12, 0x34}), data);
    }
    Bytes empty;
    Data::ShiftLeft(empty, 2);
    EXPECT_TRUE(empty.empty());
}

TEST(JoinRows, RowsEndingInsideAByteJoinAndPadBack) {
    // Two rows of 12 bits: ABC_ and DEF_ become ABCDEF.
    std::vector<uint8_t> data = {0xAB, 0xC0, 0xDE, 0xF0};
    // The arguments after the data are the bits in a row and the number of rows. Two rows of 12
    // bits need 24 bits, so four bytes shrink to three.
    Data::JoinRows(data, 12, 2);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xAB, 0xCD, 0xEF}));
    // PadRows undoes the join by starting each row on its own byte and filling its end with zeros.
    Data::PadRows(data, 12, 2);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xAB, 0xC0, 0xDE, 0xF0}));
    // Short input reads as zero; rows of 3 bits.
    data = {0xE0};
    // Three rows of 3 bits need nine bits and the input has eight. The first row takes 111, the
    // others are zero, and the missing ninth bit counts as zero too.
    Data::PadRows(data, 3, 3);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xE0, 0x00, 0x00}));
    data = {0xA0};
    // Only the first of three padded rows is present. The result still has the full nine bits, 101
    // followed by zeros, and so takes two bytes.
    Data::JoinRows(data, 3, 3);
    EXPECT_EQ(data, (std::vector<uint8_t>{0xA0, 0x00}));
}
