/*
 * Tests the CCITT fax decoder at three levels: its code tables, short hand-spelled bit strings,
 * and whole images compared with known pixels. Each decode goes through an Options value that
 * parametersOf copies into the decoder's parameters, so a test states only what differs from the
 * defaults. Image tests pass the output through asTiffBits first, which removes the effect of
 * BlackIs1 and of row padding so that one reference serves both polarities. The remaining tests
 * fix the error policy: impossible sizes fail, whereas short, overlong or damaged rows still
 * produce output without an error.
 */
#include "pdf/Filters/CCITTFaxParameters.h"
#include "pdf/Filters/Decode/CCITTFaxCodes.h"
#include "pdf/Filters/Decode/CCITTFaxDecoder.h"

#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace PDF;
using namespace CodecTest;
using namespace CodecFixture;

namespace {

// The sign of k picks the encoding: negative for Group 4, zero for one-dimensional rows, positive
// for rows that each carry a tag bit. A rows value of 0 leaves the height undeclared.
struct Options {
    int k = 0;
    int columns = 1728;
    int rows = 0;
    bool endOfLine = false;
    bool byteAlign = false;
    bool endOfBlock = true;
    bool blackIs1 = false;
};

// Each field is set explicitly, so no test leans on the defaults of CCITTFaxParameters itself.
std::shared_ptr<CCITTFaxParameters> parametersOf(const Options& o) {
    auto p = CCITTFaxParameters::Create();
    p->SetK(o.k);
    p->SetColumns(o.columns);
    p->SetRows(o.rows);
    p->SetEndOfLine(o.endOfLine);
    p->SetEncodedByteAlign(o.byteAlign);
    p->SetEndOfBlock(o.endOfBlock);
    p->SetBlackIs1(o.blackIs1);
    return p;
}

DecodeResult decode(const Bytes& data, const Options& options) {
    // A new decoder for each call keeps one case's state out of the next.
    CCITTFaxDecoder decoder;
    return runDecoder(decoder, data, parametersOf(options));
}

// Takes the codes as text of 0 and 1, with spaces between codes only for reading.
DecodeResult decodeBits(const std::string& spelled, const Options& options) {
    return decode(packBits(spelled), options);
}

std::string hexOf(const std::string& bytes) {
    std::string text;
    char digits[3];
    for (unsigned char c : bytes) {
        snprintf(digits, sizeof digits, "%02X", c);
        text += digits;
    }
    return text;
}

// The decoder's rows as libtiff gives min-is-white bits: 1 black, padding 0.
std::string asTiffBits(std::string rows, int columns, bool blackIs1) {
    // Rows start on a byte boundary: 10 columns take (10 + 7) / 8 = 2 bytes.
    const size_t rowBytes = (columns + 7) / 8;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Inverting also turns the padding bits around, so the masking has to come after it. For
        // 10 columns, E1C0 becomes 1E3F here and 1E00 once masked.
        if (!blackIs1)
            rows[i] = static_cast<char>(~rows[i]);
        // Only the last byte of a row holds padding. With 10 columns the mask is 0xFF << 6, which
        // keeps the top two bits. Widths divisible by 8 must skip this, because a shift by 8 would
        // clear eight real pixels.
        if (columns % 8 && i % rowBytes == rowBytes - 1)
            rows[i] = static_cast<char>(rows[i] & (0xFF << (8 - columns % 8)));
    }
    return rows;
}

// Eleven zeros and a one. White1728 below is the make-up code for 1728 followed by the terminating
// code for 0, which a run needs even when nothing remains.
const std::string EOL = "000000000001";
const std::string White1728 = "010011011 00110101";

} // namespace

// The run tables hold 64 terminating codes (0 to 63), 27 make-up codes (64 to 1728) and 13
// extended ones (1792 to 2560).
TEST(CCITTFaxCodes, TablesArePrefixFreeAndComplete) {
    struct Table {
        const char* what;
        const std::vector<CCITTFaxCodes::Code>& codes;
        size_t count;
    } tables[] = {
        {"white", CCITTFaxCodes::WhiteCodes(), 64 + 27 + 13},
        {"black", CCITTFaxCodes::BlackCodes(), 64 + 27 + 13},
        {"mode", CCITTFaxCodes::ModeCodes(), 9},
    };
    for (const Table& table : tables) {
        EXPECT_EQ(table.codes.size(), table.count) << table.what;
        for (size_t i = 0; i < table.codes.size(); ++i) {
            for (size_t j = 0; j < table.codes.size(); ++j) {
                const auto& a = table.codes[i];
                const auto& b = table.codes[j];
                // Only a code that is no longer than the other can be its prefix. Equal lengths
                // stay in, so two identical codes are caught as well.
                if (i == j || a.length > b.length)
                    continue;
                // Shifting drops the tail of b and leaves its first a.length bits. With a = 11 and
                // b = 1101, b >> 2 is 11 and the check would fail.
                EXPECT_NE(b.bits >> (b.length - a.length), a.bits)
                    << table.what << ": code for " << a.value << " starts the code for " << b.value;
            }
        }
    }
    // Every run length has exactly one code.
    for (const auto* codes : {&CCITTFaxCodes::WhiteCodes(), &CCITTFaxCodes::BlackCodes()}) {
        std::vector<int> seen;
        for (const auto& code : *codes)
            seen.push_back(code.value);
        std::sort(seen.begin(), seen.end());
        std::vector<int> expected;
        for (int run = 0; run < 64; ++run)
            expected.push_back(run);
        // These are 40 values, the 27 + 13 make-up codes. Comparing sorted lists reveals a
        // duplicate as well as a gap.
        for (int run = 64; run <= 2560; run += 64)
            expected.push_back(run);
        EXPECT_EQ(seen, expected);
    }
}

TEST(CCITTFaxDecoder, Vectors) {
    VytTest::EnsureLog();
    Options defaults;
    Options narrow;
    narrow.columns = 10;
    Options narrowBlackIs1 = narrow;
    narrowBlackIs1.blackIs1 = true;
    Options blackIs1;
    blackIs1.blackIs1 = true;
    Options twoRows = narrow;
    twoRows.endOfBlock = false;
    twoRows.rows = 2;
    Options mixed = narrow;
    mixed.k = 1;
    Options g4 = narrow;
    g4.k = -1;
    Options eight = narrow;
    eight.columns = 8;
    Options eightG4 = eight;
    eightG4.k = -1;

    // Row "white 3, black 4, white 3": 1000 011 1000.
    const std::string row3w4b3w = "1000 011 1000";
    // Without BlackIs1 a set bit is white: row3w4b3w gives 1110000111, and six zero padding bits
    // make it E1C0. BlackIs1 inverts the padding too, hence 1E3F. A row of 1728 columns is 216
    // bytes, or 432 hexadecimal digits. In two-dimensional rows 001 announces a horizontal pair,
    // so 1000 and 011 after it are again white 3 and black 4.
    struct Case {
        const char* what;
        std::string bits;
        Options options;
        std::string expected; // hexadecimal
    } cases[] = {
        {"one white row of 1728", White1728, defaults, std::string(432, 'F')},
        {"one white row of 1728, BlackIs1", White1728, blackIs1, std::string(432, '0')},
        {"leading EOL", EOL + White1728, defaults, std::string(432, 'F')},
        {"leading zeros and EOL", "0000000" + EOL + White1728, defaults, std::string(432, 'F')},
        {"K > 0: EOL and the one-dimensional tag", EOL + "1" + row3w4b3w, mixed, "E1C0"},
        {"K > 0: two-dimensional tag, all-white reference", EOL + "0" + "001 1000 011" + "011", mixed, "E1C0"},
        {"padding bits are black", row3w4b3w, narrow, "E1C0"},
        {"padding bits are white with BlackIs1", row3w4b3w, narrowBlackIs1, "1E3F"},
        {"EOL between rows", row3w4b3w + EOL + row3w4b3w, narrow, "E1C0E1C0"},
        {"Rows ends the data", row3w4b3w + row3w4b3w + row3w4b3w, twoRows, "E1C0E1C0"},
        // G4 against an all-white row, then V0 copying it and a horizontal code.
        {"G4 rows", "001 1000 011 011" + std::string("1 1 1") + "001 00111 0000111", g4, "E1C0E1C0FFC0"},
        {"row too long is cut", "001000", narrow, "FFC0"},
        {"data ending inside a one-dimensional row", "0111", eight, "D5"},
        {"data ending inside a two-dimensional row", "001 0111 10", eightG4, "C7"},
        {"RTC after the last row", EOL + White1728 + EOL + EOL + EOL + EOL + EOL + EOL, defaults,
         std::string(432, 'F')},
        {"empty data", "", defaults, ""},
    };
    for (const Case& c : cases) {
        DecodeResult result = decodeBits(c.bits, c.options);
        // Running out of data is no error; the row already begun is completed. For "0111" that is
        // white 2 and then single pixels alternating from black, 11010101 or D5.
        EXPECT_EQ(result.error, "") << c.what;
        EXPECT_EQ(hexOf(result.output), c.expected) << c.what;
    }
    // The code 001000 is a white run of 12 in a row of 10. It is cut to the width and reported in
    // the log, not thrown.
    EXPECT_NE(VytTest::LogText().find("CCITTFax row is wrong length (12)!=(10)"), std::string::npos);
}

TEST(CCITTFaxDecoder, RowsEndedByEndOfBlockDecodeNoFurther) {
    // EndOfBlock false with Rows 2: the third row is never read, so a broken
    // tail logs nothing.
    Options options;
    options.columns = 10;
    options.endOfBlock = false;
    options.rows = 2;
    DecodeResult result = decodeBits("1000 011 1000 1000 011 1000 000000010 000000010", options);
    // Two rows of two bytes each are all that Rows allows; anything decoded from the tail would
    // lengthen this.
    EXPECT_EQ(hexOf(result.output), "E1C0E1C0");
}

TEST(CCITTFaxDecoder, InvalidSizesFail) {
    VytTest::EnsureLog();
    // Zero, negative and oversized widths are refused, as is a negative height. The first element
    // alone fixes the pair type, since the braced ones after it cannot be deduced by themselves.
    for (auto [columns, rows] : {std::pair{0, 0}, {-8, 0}, {(1 << 20) + 1, 0}, {16, -1}}) {
        Options options;
        options.columns = columns;
        options.rows = rows;
        EXPECT_EQ(decodeBits(White1728, options).error, "Decode exception") << columns << " " << rows;
    }
    // The largest accepted width; the 1728 pixels supplied fall far short of it, which again is
    // not an error.
    Options widest;
    widest.columns = 1 << 20;
    EXPECT_EQ(decodeBits(White1728, widest).error, "");
}

TEST(CCITTFaxDecoder, MatchesLibtiff) {
    struct Case {
        std::string file;
        std::string truth;
        int columns;
        Options options;
    };
    std::vector<Case> cases;
    for (auto [name, columns, rows] : {std::tuple{"dither157", 157, 151}, {"form2453", 2453, 120}}) {
        std::string base = std::string("ccitt/") + name;
        // Queues each file twice: once ended by its end-of-block marker, once by a row count with
        // EndOfBlock off. Both must give the same pixels.
        auto add = [&](const std::string& mode, Options o) {
            o.columns = columns;
            cases.push_back({base + "-" + mode + ".fax", base + ".bits.gz", columns, o});
            Options counted = o;
            counted.endOfBlock = false;
            counted.rows = rows;
            cases.push_back({base + "-" + mode + ".fax", base + ".bits.gz", columns, counted});
        };
        Options g3;
        add("g3", g3);
        // The same file is decoded with EndOfLine set, so the flag must not change the result.
        Options g3Lines = g3;
        g3Lines.endOfLine = true;
        add("g3", g3Lines);
        Options g3TwoDim;
        g3TwoDim.k = 4;
        add("g3-2d", g3TwoDim);
        // Fill bits before each EOL: skipped as leading zeros of the EOL...
        add("g3-fill", g3);
        // ...and as the byte alignment that EncodedByteAlign announces.
        Options aligned = g3Lines;
        aligned.byteAlign = true;
        add("g3-fill", aligned);
        Options g4;
        g4.k = -1;
        add("g4", g4);
        if (std::string(name) == "dither157") {
            Options alignedTwoDim = aligned;
            alignedTwoDim.k = 1;
            add("g3-2d-fill", alignedTwoDim);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string truth = text(gunzipFixture(c.truth));
        for (bool blackIs1 : {false, true}) {
            Options options = c.options;
            options.blackIs1 = blackIs1;
            DecodeResult result = decode(fixture(c.file), options);
            EXPECT_EQ(result.error, "");
            // A wrong size stops the test here, because comparing pixels of unequal images would
            // say little about the cause.
            ASSERT_EQ(result.output.size(), truth.size()) << "K " << options.k << " rows " << options.rows;
            EXPECT_TRUE(asTiffBits(result.output, c.columns, blackIs1) == truth)
                << "K " << options.k << " rows " << options.rows << " aligned " << options.byteAlign;
        }
    }
}

TEST(CCITTFaxDecoder, DecodesCorpusFaxImages) {
    for (const Row& row : table("ccitt/corpus.tsv")) {
        Bytes file = readFile(corpusPath(row.at("file")));
        Options options;
        options.k = -1;
        options.columns = std::stoi(row.at("columns"));
        options.blackIs1 = true;
        DecodeResult result = decode(strips(file, row.at("strip")).at(0), options);
        EXPECT_EQ(result.error, "");
        // No Rows value is passed, so the right size shows that the decoder found the end of the
        // image by itself.
        EXPECT_EQ(result.output.size(), size_t(std::stoi(row.at("rows"))) * ((options.columns + 7) / 8));
        EXPECT_EQ(md5(asTiffBits(result.output, options.columns, true)), row.at("md5")) << row.at("file");
    }
}

TEST(CCITTFaxDecoder, DamagedDataNeverOverruns) {
    VytTest::EnsureLog();
    Bytes g4 = fixture("ccitt/dither157-g4.fax");
    Bytes g3 = fixture("ccitt/form2453-g3-2d.fax");
    uint32_t seed = 99;
    // A linear congruential generator with a fixed seed, wrapping at 32 bits, so a failing round
    // can be repeated exactly.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (int round = 0; round < 60; ++round) {
        Bytes data = round % 2 ? g4 : g3;
        // Flips 1 to 7 bits. The shift by 29 leaves the generator's top three bits, a bit position
        // from 0 to 7.
        for (int flips = 0; flips < 1 + round % 7; ++flips)
            data[next() % data.size()] ^= static_cast<uint8_t>(1 << (next() >> 29));
        // Each third round also cuts the data short, possibly to nothing.
        if (round % 3 == 0)
            data.resize(next() % data.size());
        // Each file is read in all three encodings, so two of the three runs interpret codes that
        // were never meant for them.
        for (int k : {-1, 0, 3}) {
            Options options;
            options.k = k;
            options.columns = round % 2 ? 157 : 2453;
            options.endOfLine = round % 4 < 2;
            options.byteAlign = round % 5 == 0;
            EXPECT_EQ(decode(data, options).error, "");
        }
    }
    // Narrow rows fed wide codes.
    for (int columns : {1, 2, 7}) {
        Options options;
        options.k = -1;
        options.columns = columns;
        EXPECT_EQ(decode(g4, options).error, "");
    }
}
