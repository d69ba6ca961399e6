/*
 * Checks how the decoder undoes PNG and TIFF predictors on the rows that come out of inflate. The
 * tests write rows as they stand after prediction, compress them, and let a FlateDecoder with
 * matching parameters turn them back into plain samples. Parameters that describe no usable row
 * must be refused before any output is written.
 */
#include "pdf/Filters/Decode/FlateDecoder.h"
#include "pdf/Filters/FlateParameters.h"

#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace CodecTest;

namespace {

// The braced lists in the tests follow this field order: {12, 3, 8, 2} is predictor 12 with 3
// colours of 8 bits in 2 columns, so a row has 6 data bytes. PNG rows have a type byte in front as
// well.
struct Layout {
    int predictor, colors, bits, columns;
};

DecodeResult decodeRows(const Layout& layout, const Bytes& rows) {
    auto parameters = FlateParameters::Create();
    parameters->SetPredictor(layout.predictor);
    parameters->SetColors(layout.colors);
    parameters->SetBitsPerComponent(layout.bits);
    parameters->SetColumns(layout.columns);
    FlateDecoder decoder;
    return runDecoder(decoder, zlibCompress(rows), parameters);
}

} // namespace

TEST(Predictor, RowVectors) {
    // With PNG predictors the type byte of each row picks the method, not the predictor number. In
    // "PNG Paeth choices" the second row ends with left 10, above 0 and upper-left 5: the estimate
    // 10 + 0 - 5 is 5, so upper-left wins and 1 becomes 6. A short last row is filled from the row
    // above, here with 3 and 4. TIFF sums wrap within a sample: the bits 1 1 become 1 0.
    struct Case {
        const char* what;
        Layout layout;
        Bytes rows;
        Bytes expected;
    } cases[] = {
        {"PNG Up, 3 colours", {12, 3, 8, 2}, {2, 1, 2, 3, 4, 5, 6, 2, 1, 1, 1, 1, 1, 1}, {1, 2, 3, 4, 5, 6, 2, 3, 4, 5, 6, 7}},
        {"PNG None Sub Up Average Paeth",
         {15, 1, 8, 4},
         {0, 10, 20, 30, 40, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 3, 5, 5, 5, 5, 4, 1, 1, 1, 1},
         {10, 20, 30, 40, 1, 2, 3, 4, 2, 3, 4, 5, 6, 9, 11, 13, 7, 10, 12, 14}},
        // Paeth picking the upper-left, then the left neighbour.
        {"PNG Paeth choices", {15, 1, 8, 2}, {0, 5, 0, 4, 5, 1, 0, 50, 50, 4, 3, 4}, {5, 0, 10, 6, 50, 50, 53, 57}},
        {"PNG unknown type is None", {10, 1, 8, 2}, {7, 9, 8}, {9, 8}},
        {"PNG Sub, 16-bit pixels", {11, 1, 16, 2}, {1, 1, 2, 1, 3}, {1, 2, 2, 5}},
        {"last row cut short", {12, 1, 8, 4}, {0, 1, 2, 3, 4, 0, 9, 9}, {1, 2, 3, 4, 9, 9, 3, 4}},
        {"row cut before its data", {12, 1, 8, 2}, {0, 1, 2, 2}, {1, 2}},
        {"TIFF 8 bits", {2, 1, 8, 3}, {10, 5, 5}, {10, 15, 20}},
        {"TIFF 8 bits, 3 colours", {2, 3, 8, 2}, {1, 2, 3, 1, 1, 1}, {1, 2, 3, 2, 3, 4}},
        {"TIFF 16 bits", {2, 1, 16, 2}, {0x00, 0x01, 0x00, 0x02}, {0x00, 0x01, 0x00, 0x03}},
        {"TIFF 16 bits carry", {2, 1, 16, 2}, {0x00, 0xFF, 0x00, 0x01, 0x10, 0x00, 0x00, 0x01}, {0x00, 0xFF, 0x01, 0x00, 0x10, 0x00, 0x10, 0x01}},
        {"TIFF 1 bit", {2, 1, 1, 8}, {0xC0}, {0x80}},
        {"TIFF 2 bits keeps padding", {2, 1, 2, 3}, {0x57}, {0x6F}},
        {"TIFF 4 bits, 2 colours", {2, 2, 4, 2}, {0x12, 0x34}, {0x12, 0x46}},
        {"TIFF rows restart", {2, 1, 8, 2}, {1, 1, 5, 5}, {1, 2, 5, 10}},
        {"Predictor 3 passes rows", {3, 1, 8, 2}, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"Predictor 1 passes bytes", {1, 1, 8, 2}, {1, 2, 3}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        DecodeResult result = decodeRows(c.layout, c.rows);
        EXPECT_EQ(result.error, "") << c.what;
        EXPECT_EQ(result.output, textOf(c.expected)) << c.what;
    }
}

TEST(Predictor, ManyRowsAcrossBlocks) {
    // Rows larger than one inflate block, cut at arbitrary block boundaries.
    const int columns = 50000;
    Bytes rows, expected;
    // Type 2 adds the row above, so with every difference 1 the first row is all 1 and the fifth
    // all 5. A byte lost at a block boundary would spread into all later rows.
    for (int row = 0; row < 5; ++row) {
        rows.push_back(2);
        for (int i = 0; i < columns; ++i) {
            rows.push_back(1);
            expected.push_back(static_cast<uint8_t>(row + 1));
        }
    }
    DecodeResult result = decodeRows({12, 1, 8, columns}, rows);
    EXPECT_EQ(result.error, "");
    EXPECT_EQ(result.output, textOf(expected));
}

TEST(Predictor, HostileParametersAreRefused) {
    VytTest::EnsureLog();
    // The list has colour counts, sample sizes and column counts out of range, and products that
    // are too large: 32 colours of 16 bits in 2^30 columns make 2^39 bits a row, which no 32-bit
    // integer holds.
    const Layout hostile[] = {
        {12, 65, 8, 1}, {12, 33, 8, 1}, {12, 0, 8, 1}, {12, 1, 8, 0}, {12, 1, 8, -5}, {12, 1, 0, 1},
        {12, 1, 3, 1},  {12, 1, 32, 1}, {2, 1, 12, 4}, {12, 32, 16, 1 << 30}, {15, 4, 16, 0x7FFFFFFF},
    };
    for (const Layout& layout : hostile) {
        DecodeResult result = decodeRows(layout, Bytes(64, 1));
        EXPECT_EQ(result.error, "Decode exception")
            << layout.predictor << " " << layout.colors << " " << layout.bits << " " << layout.columns;
        EXPECT_EQ(result.output, "");
    }
}
