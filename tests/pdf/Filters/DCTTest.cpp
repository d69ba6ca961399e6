/*
 * Runs the JPEG decoder and encoder on buffers in memory and compares the samples with reference
 * files, digests or the encoder's own input. The helpers turn a CommonUtils::Exception into an
 * error string and keep whatever was written before it, so a test can check both. Details that the
 * exception message leaves out are looked up in the log, which is why tests that read it call
 * VytTest::EnsureLog first. Comparisons are exact where the same library made both sides and
 * otherwise allow a small difference, since JPEG is lossy.
 */
#include "pdf/Filters/DCTEncodeParameters.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/Decode/DCTDecoder.h"
#include "pdf/Filters/Encode/DCTEncoder.h"

#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace PDF;
using namespace CodecTest;
using namespace CodecFixture;

namespace {

// Each call gets a new decoder, so a failed decode cannot influence the next one.
DecodeResult decode(const Bytes& data) {
    DCTDecoder decoder;
    return runDecoder(decoder, data);
}

struct EncodeResult {
    std::string output;
    std::string error;
};

// The quality is set even when the caller leaves it out, so these tests do not depend on the
// default in DCTEncodeParameters. Width and height stay signed so that invalid values can be
// passed through.
EncodeResult encode(const Bytes& samples, int components, int width, int height, int quality = 95) {
    auto parameters = DCTEncodeParameters::Create();
    parameters->SetComponents(components);
    parameters->SetWidth(width);
    parameters->SetHeight(height);
    parameters->SetQuality(quality);
    EncodeResult result;
    std::ostringstream out;
    try {
        DCTEncoder encoder;
        encoder.Encode(samples.data(), samples.size(), out, parameters);
    } catch (const CommonUtils::Exception& e) {
        result.error = e.getMessageUtf8();
    }
    // Read after the try block so that output written before a failure is seen as well.
    result.output = out.str();
    return result;
}

// Mean absolute difference of two sample strings.
double meanDifference(const std::string& a, const std::string& b) {
    // b is indexed by the length of a and must be at least as long. The mean suits an encoder
    // round trip, where single samples may be far off although the image is close.
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i])));
    return a.empty() ? 0 : sum / double(a.size());
}

// Lowers the limit for one scope. The destructor also runs when an ASSERT leaves the test early.
// It restores the default rather than the previous value, so two of these must not be nested.
class DecodedSizeLimit {
public:
    explicit DecodedSizeLimit(uint64_t bytes) { DataSourceDecoder::SetDecodedSizeLimit(bytes); }
    ~DecodedSizeLimit() { DataSourceDecoder::SetDecodedSizeLimit(DataSourceDecoder::DefaultDecodedSizeLimit); }
};

} // namespace

TEST(DCTDecoder, MatchesImageMagick) {
    VytTest::EnsureLog();
    struct Case {
        const char* file;
        const char* truth;
    } cases[] = {
        {"jpeg/baseline.jpg", "jpeg/baseline.rgb"},
        {"jpeg/progressive.jpg", "jpeg/progressive.rgb"},
        {"jpeg/restart.jpg", "jpeg/restart.rgb"},
        {"jpeg/grey.jpg", "jpeg/grey.gray"},
    };
    for (const Case& c : cases) {
        DecodeResult result = decode(fixture(c.file));
        std::string truth = text(fixture(c.truth));
        EXPECT_EQ(result.error, "") << c.file;
        // This has to stop the test on a mismatch, because maxDifference would ignore the extra
        // samples of the longer string.
        ASSERT_EQ(result.output.size(), truth.size()) << c.file;
        // Two JPEG decoders may round the inverse transform and the colour conversion differently,
        // so a difference of 2 per sample is accepted.
        EXPECT_LE(maxDifference(result.output, truth), 2) << c.file;
    }
}

TEST(DCTDecoder, CmykComesAsStoredWithoutInversion) {
    // ImageMagick undoes the Adobe inversion of CMYK JPEGs; libjpeg, and so
    // the decoder, leaves the samples as stored.
    DecodeResult result = decode(fixture("jpeg/cmyk.jpg"));
    std::string truth = text(fixture("jpeg/cmyk.cmyk"));
    ASSERT_EQ(result.output.size(), truth.size());
    // Complementing the reference, 10 becoming 245 for example, brings it back to the stored form.
    // A decoder that inverted the samples itself would fail the comparison.
    for (char& c : truth)
        c = static_cast<char>(255 - uint8_t(c));
    EXPECT_LE(maxDifference(result.output, truth), 2);
}

TEST(DCTDecoder, DecodesCorpusJpegs) {
    VytTest::EnsureLog();
    for (const Row& row : table("jpeg/corpus.tsv")) {
        SCOPED_TRACE(row.at("file"));
        DecodeResult result = decode(readFile(corpusPath(row.at("file"))));
        EXPECT_EQ(result.error, "");
        // One byte per component and pixel, without padding at the end of a row.
        EXPECT_EQ(result.output.size(), std::stoul(row.at("width")) * std::stoul(row.at("height")) *
                                            std::stoul(row.at("components")));
        std::string output = result.output;
        // The digests of four-component images are taken over complemented samples, so the output
        // is complemented before hashing. A hash allows no tolerance: one differing sample fails
        // the row.
        if (row.at("components") == "4") {
            for (char& c : output)
                c = static_cast<char>(255 - uint8_t(c));
        }
        // The same libjpeg with the same defaults: the same samples. A
        // truncated file is completed as libjpeg's own sources complete it.
        EXPECT_EQ(md5(output), row.at("md5"));
    }
}

TEST(DCTDecoder, TruncatedImagesYieldAllRows) {
    VytTest::EnsureLog();
    for (const char* file : {"jpeg/baseline.jpg", "jpeg/progressive.jpg", "jpeg/grey.jpg"}) {
        Bytes whole = fixture(file);
        std::string complete = decode(whole).output;
        // Cuts inside the entropy-coded data and inside the markers between
        // the scans of a progressive image.
        for (size_t keep = 700; keep < whole.size(); keep += 7) {
            Bytes cut(whole.begin(), whole.begin() + keep);
            DecodeResult result = decode(cut);
            EXPECT_EQ(result.error, "") << file << " " << keep;
            EXPECT_EQ(result.output.size(), complete.size()) << file << " " << keep;
        }
    }
    // A premature end is only logged as a warning; the checks above require that no exception
    // comes with it.
    EXPECT_NE(VytTest::LogText().find("JPEG: -1 Premature end of JPEG file"), std::string::npos);
}

TEST(DCTDecoder, UnreadableHeadersFail) {
    VytTest::EnsureLog();
    Bytes baseline = fixture("jpeg/baseline.jpg");
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"not a JPEG", bytesOf("GIF89a, surely not a JPEG at all")},
        {"start of image only", Bytes{0xFF, 0xD8}},
        {"cut inside the header", Bytes(baseline.begin(), baseline.begin() + 100)},
    };
    // The exception message is the same for each input, and no sample may have been written by the
    // time it is thrown.
    for (const Case& c : cases) {
        DecodeResult result = decode(c.data);
        EXPECT_EQ(result.error, "Decode exception") << c.what;
        EXPECT_EQ(result.output, "") << c.what;
    }
    EXPECT_NE(VytTest::LogText().find("JPEG: Not a JPEG file"), std::string::npos);
}

TEST(DCTDecoder, RefusesImagesBeyondTheDecodedSizeCap) {
    VytTest::EnsureLog();
    // The image has 61 * 47 * 3 = 8601 bytes, so a limit of 8600 is exceeded by a single byte.
    DecodedSizeLimit limit(61 * 47 * 3 - 1);
    DecodeResult result = decode(fixture("jpeg/baseline.jpg"));
    EXPECT_EQ(result.error, "Decode exception");
    EXPECT_EQ(result.output, "");
    EXPECT_NE(VytTest::LogText().find("Decoded data exceeds limit"), std::string::npos);
}

TEST(DCTDecoder, DamagedDataNeverOverruns) {
    VytTest::EnsureLog();
    uint32_t seed = 5;
    // A fixed seed makes each run damage the same bytes, so a failure can be repeated. The
    // sequence runs on across files, so adding or reordering files changes the damage done to the
    // later ones.
    auto next = [&] { return seed = seed * 1103515245u + 12345u; };
    for (const char* file : {"jpeg/baseline.jpg", "jpeg/progressive.jpg", "jpeg/restart.jpg", "jpeg/cmyk.jpg"}) {
        Bytes whole = fixture(file);
        for (int round = 0; round < 40; ++round) {
            Bytes data = whole;
            // Rounds make one to five changes: round 0 makes one and round 4 makes five. The new
            // value comes from the top byte of the generator, whose low bits repeat after short
            // periods.
            for (int flips = 0; flips < 1 + round % 5; ++flips)
                data[next() % data.size()] = static_cast<uint8_t>(next() >> 24);
            DecodeResult result = decode(data);
            // Either rows come or the failure is the decoder's own.
            if (!result.error.empty()) {
                EXPECT_EQ(result.error, "Decode exception");
            }
        }
    }
}

TEST(DCTEncoder, RoundTripsGreyRgbAndCmyk) {
    Bytes rgb = fixture("jpeg/source61x47.rgb");
    Bytes grey = fixture("jpeg/source61x47.gray");
    Bytes cmyk;
    // Makes up a fourth component that varies with the picture: the pixel 200, 100, 50 becomes 55,
    // 155, 205, 75. The sum is taken as int and its quarter is at most 127, so it fits a byte.
    for (size_t i = 0; i < rgb.size(); i += 3) {
        cmyk.insert(cmyk.end(), {uint8_t(255 - rgb[i]), uint8_t(255 - rgb[i + 1]), uint8_t(255 - rgb[i + 2]),
                                 uint8_t((rgb[i] + rgb[i + 1]) / 4)});
    }
    struct Case {
        const char* what;
        const Bytes& samples;
        int components;
    } cases[] = {{"grey", grey, 1}, {"RGB", rgb, 3}, {"CMYK", cmyk, 4}};
    for (const Case& c : cases) {
        EncodeResult encoded = encode(c.samples, c.components, 61, 47);
        EXPECT_EQ(encoded.error, "") << c.what;
        ASSERT_GT(encoded.output.size(), 2u) << c.what;
        // FF D8 is the start of image marker that opens a JPEG stream.
        EXPECT_EQ(encoded.output.substr(0, 2), "\xFF\xD8") << c.what;
        DecodeResult decoded = decode(bytesOf(encoded.output));
        EXPECT_EQ(decoded.error, "") << c.what;
        ASSERT_EQ(decoded.output.size(), c.samples.size()) << c.what;
        // The CMYK samples are compared directly, so encoder and decoder must agree on leaving
        // them uninverted.
        EXPECT_LT(meanDifference(decoded.output, text(c.samples)), 3.0) << c.what;
    }
}

TEST(DCTEncoder, QualityMinusOneKeepsLibjpegDefaults) {
    Bytes rgb = fixture("jpeg/source61x47.rgb");
    // With -1 the result must equal quality 75, libjpeg's own default. The comparisons with the
    // helper's 95 show that the quality has an effect at all, the higher one giving the larger
    // file.
    EncodeResult libraryDefault = encode(rgb, 3, 61, 47, -1);
    EXPECT_EQ(libraryDefault.output, encode(rgb, 3, 61, 47, 75).output);
    EXPECT_NE(libraryDefault.output, encode(rgb, 3, 61, 47).output);
    EXPECT_GT(encode(rgb, 3, 61, 47).output.size(), libraryDefault.output.size());
}

TEST(DCTEncoder, FailuresAreEncodeExceptions) {
    VytTest::EnsureLog();
    Bytes rgb = fixture("jpeg/source61x47.rgb");
    EncodeResult twoComponents = encode(rgb, 2, 61, 47);
    EXPECT_EQ(twoComponents.error, "Encode exception");
    EXPECT_EQ(twoComponents.output, "");
    EXPECT_NE(VytTest::LogText().find("Bad components number for DCT encode"), std::string::npos);

    // Only 20 of the 47 declared rows are supplied, 3660 bytes instead of 8601, so the encoder
    // runs out of input part way. The output is not checked here.
    EncodeResult shortInput = encode(Bytes(rgb.begin(), rgb.begin() + 61 * 3 * 20), 3, 61, 47);
    EXPECT_EQ(shortInput.error, "Encode exception");
    EXPECT_NE(VytTest::LogText().find("DCT data read error"), std::string::npos);

    // Zero and negative widths must both end as the encoder's exception, with libjpeg's complaint
    // in the log.
    EXPECT_EQ(encode(rgb, 3, 0, 47).error, "Encode exception");
    EXPECT_EQ(encode(rgb, 3, -61, 47).error, "Encode exception");
    EXPECT_NE(VytTest::LogText().find("ERROR: JPEG: "), std::string::npos);

    // The encoder is called directly because the helper always supplies parameters.
    std::ostringstream out;
    DCTEncoder encoder;
    EXPECT_THROW(encoder.Encode(rgb.data(), rgb.size(), out, nullptr), CommonUtils::Exception);
    EXPECT_NE(VytTest::LogText().find("Null DCT encode parameters"), std::string::npos);
}
