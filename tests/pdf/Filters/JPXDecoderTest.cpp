/*
 * Decodes JPEG 2000 fixtures and compares the interleaved samples with planes or images stored
 * beside them. Lossless files must match exactly after the test has applied the same steps it
 * expects of the decoder: repeating subsampled components, shifting signed samples and scaling to
 * 8 or 16 bits. The remaining tests cover truncated, unreadable, oversized and damaged input,
 * where the decoder must either deliver samples or fail with its own exception.
 */
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Decode/JPXDecoder.h"

#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace PDF;
using namespace CodecTest;
using namespace CodecFixture;

namespace {

DecodeResult decode(const Bytes& data) {
    JPXDecoder decoder;
    return runDecoder(decoder, data);
}

// Samples scaled from `bits` to the full 8- or 16-bit range, most
// significant byte first.
std::string scaled(const std::vector<uint32_t>& values, int bits) {
    // Precisions up to 8 bits give one byte per sample, higher ones two.
    const int outputBits = bits > 8 ? 16 : 8;
    const uint64_t top = (uint64_t(1) << bits) - 1;
    const uint64_t outputTop = (uint64_t(1) << outputBits) - 1;
    std::string out;
    for (uint32_t v : values) {
        // Adding half the divisor rounds to the nearest value. For 12 bits, 2048 becomes (2048 *
        // 65535 + 2047) / 4095 = 32776, written as 80 08. At 8 bits the value is unchanged, and at
        // 1 bit 1 becomes 255.
        uint64_t s = (v * outputTop + top / 2) / top;
        if (outputBits == 16)
            out += static_cast<char>(s >> 8);
        out += static_cast<char>(s & 0xFF);
    }
    return out;
}

// The limit is a static setting of DataSourceDecoder, so a lowered value left behind would also
// affect later tests in the same process.
class DecodedSizeLimit {
public:
    explicit DecodedSizeLimit(uint64_t bytes) { DataSourceDecoder::SetDecodedSizeLimit(bytes); }
    ~DecodedSizeLimit() { DataSourceDecoder::SetDecodedSizeLimit(DataSourceDecoder::DefaultDecodedSizeLimit); }
};

} // namespace

TEST(JPXDecoder, LosslessImagesGiveTheirSourceBack) {
    VytTest::EnsureLog();
    struct Case {
        const char* file;
        const char* source;
    } cases[] = {
        {"jpx/rgb.jp2", "jpeg/source61x47.rgb"},
        {"jpx/grey.j2k", "jpeg/source61x47.gray"},
        // 16 bits: two bytes per sample, most significant first.
        {"jpx/grey16.j2k", "jpx/grey16.be"},
    };
    for (const Case& c : cases) {
        DecodeResult result = decode(fixture(c.file));
        EXPECT_EQ(result.error, "") << c.file;
        // Comparing inside EXPECT_TRUE keeps a failure to the file name instead of printing
        // thousands of binary bytes.
        EXPECT_TRUE(result.output == text(fixture(c.source))) << c.file;
    }
}

TEST(JPXDecoder, SubsampledComponentsAreRepeatedOntoTheGrid) {
    // 62 x 48, the second and third components at half size.
    Bytes planes = fixture("jpx/sub420.planes");
    const int width = 62, height = 48, half = 31;
    std::string expected;
    // The fixture stores whole planes one after the other, 2976 bytes for the first and 31 * 24 =
    // 744 for each of the others, while the decoder interleaves them by pixel. Halving x and y
    // repeats each small sample over a 2 x 2 block: the third component at x = 5, y = 3 is byte
    // 2976 + 744 + 31 + 2 = 3753.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            expected += static_cast<char>(planes[y * width + x]);
            for (int c = 1; c <= 2; ++c)
                expected += static_cast<char>(planes[width * height + (c - 1) * half * 24 + (y / 2) * half + x / 2]);
        }
    }
    DecodeResult result = decode(fixture("jpx/sub420.j2k"));
    EXPECT_EQ(result.error, "");
    EXPECT_TRUE(result.output == expected);
}

TEST(JPXDecoder, PrecisionsScaleToFullBytes) {
    Bytes u12 = fixture("jpx/u12.planes");
    // Two bytes per sample, most significant first: 0F FF is 4095.
    std::vector<uint32_t> twelve;
    for (size_t i = 0; i < u12.size(); i += 2)
        twelve.push_back((uint32_t(u12[i]) << 8) | u12[i + 1]);
    std::vector<uint32_t> signed8;
    // Signed samples are expected shifted into the unsigned range: byte 0x80, which is -128,
    // becomes 0 and 0x7F becomes 255.
    for (uint8_t b : fixture("jpx/s8.planes"))
        signed8.push_back(uint32_t(int8_t(b) + 128));
    std::vector<uint32_t> one;
    // The plane file spends a whole byte on each 1-bit sample, so no unpacking is needed.
    for (uint8_t b : fixture("jpx/u1.planes"))
        one.push_back(b);
    struct Case {
        const char* file;
        std::string expected;
    } cases[] = {
        {"jpx/u12.j2k", scaled(twelve, 12)},
        {"jpx/s8.j2k", scaled(signed8, 8)},
        {"jpx/u1.j2k", scaled(one, 1)},
    };
    for (const Case& c : cases) {
        DecodeResult result = decode(fixture(c.file));
        EXPECT_EQ(result.error, "") << c.file;
        EXPECT_TRUE(result.output == c.expected) << c.file;
    }
    // 12-bit extremes reach the ends of the 16-bit range.
    EXPECT_EQ(scaled({0, 4095}, 12), std::string("\x00\x00\xFF\xFF", 4));
}

TEST(JPXDecoder, MatchesImageMagickOnLossyData) {
    DecodeResult result = decode(fixture("jpx/lossy.jp2"));
    std::string truth = text(fixture("jpx/lossy.rgb"));
    EXPECT_EQ(result.error, "");
    ASSERT_EQ(result.output.size(), truth.size());
    // The inverse transform of lossy data involves rounding, so a difference of 1 is accepted
    // here, unlike in the lossless tests.
    EXPECT_LE(maxDifference(result.output, truth), 1);
}

TEST(JPXDecoder, TruncatedDataYieldsTheFullGrid) {
    VytTest::EnsureLog();
    for (const char* file : {"jpx/rgb.jp2", "jpx/grey16.j2k", "jpx/sub420.j2k"}) {
        Bytes whole = fixture(file);
        size_t expected = decode(whole).output.size();
        // Only the size is compared: the missing data costs detail, but the caller still gets a
        // sample for each grid position.
        for (size_t keep : {whole.size() * 9 / 10, whole.size() * 2 / 3, whole.size() / 3}) {
            DecodeResult result = decode(Bytes(whole.begin(), whole.begin() + keep));
            EXPECT_EQ(result.error, "") << file << " " << keep;
            EXPECT_EQ(result.output.size(), expected) << file << " " << keep;
        }
    }
}

TEST(JPXDecoder, UnreadableDataFails) {
    VytTest::EnsureLog();
    Bytes jp2 = fixture("jpx/rgb.jp2");
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not JPEG 2000", bytesOf("%PDF-1.4 this is no image")},
        {"JP2 signature only", Bytes(jp2.begin(), jp2.begin() + 12)},
        {"codestream marker only", Bytes{0xFF, 0x4F, 0xFF, 0x51}},
    };
    for (const Case& c : cases) {
        DecodeResult result = decode(c.data);
        EXPECT_EQ(result.error, "Decode exception") << c.what;
        EXPECT_EQ(result.output, "") << c.what;
    }
}

TEST(JPXDecoder, PrecisionsAbove16Fail) {
    VytTest::EnsureLog();
    Bytes data = fixture("jpx/grey.j2k");
    // The first component's Ssiz in the SIZ marker segment: precision - 1.
    ASSERT_EQ(data.at(42), 7);
    // 19 declares 20 bits, more than the two bytes per sample of the output can hold.
    data[42] = 19;
    DecodeResult result = decode(data);
    EXPECT_EQ(result.error, "Decode exception");
    EXPECT_EQ(result.output, "");
    // EnsureLog also returns the path of the log, which is read here directly.
    std::ifstream file(VytTest::EnsureLog());
    std::stringstream log;
    log << file.rdbuf();
    EXPECT_NE(log.str().find("Unsupported JPX sample precision 20"), std::string::npos);
}

TEST(JPXDecoder, RefusesImagesBeyondTheDecodedSizeCap) {
    VytTest::EnsureLog();
    // One byte less than the 8601 the image needs; the refusal must come before any sample is
    // written.
    DecodedSizeLimit limit(61 * 47 * 3 - 1);
    DecodeResult result = decode(fixture("jpx/rgb.jp2"));
    EXPECT_EQ(result.error, "Decode exception");
    EXPECT_EQ(result.output, "");
}

TEST(JPXDecoder, DamagedDataNeverOverruns) {
    VytTest::EnsureLog();
    uint32_t seed = 11;
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const char* file : {"jpx/rgb.jp2", "jpx/sub420.j2k", "jpx/u12.j2k", "jpx/lossy.jp2"}) {
        Bytes whole = fixture(file);
        for (int round = 0; round < 25; ++round) {
            Bytes data = whole;
            // One to four bytes are overwritten per round, always starting from an undamaged copy,
            // so damage does not pile up.
            for (int flips = 0; flips < 1 + round % 4; ++flips)
                data[next() % data.size()] = static_cast<uint8_t>(next() >> 24);
            DecodeResult result = decode(data);
            // Both outcomes are allowed, but a failure must be the decoder's general exception and
            // not one from the library or the standard containers.
            if (!result.error.empty()) {
                EXPECT_EQ(result.error, "Decode exception");
            }
        }
    }
}
