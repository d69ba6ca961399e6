#include "pdf/Filters/Decode/FlateDecoder.h"
#include "pdf/Filters/Encode/Deflater.h"
#include "pdf/Filters/Encode/FlateEncoder.h"
#include "pdf/Filters/FlateParameters.h"

#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace PDF;
using namespace CodecTest;

namespace {

Bytes sample(size_t size) {
    Bytes data(size);
    uint32_t state = 12345;
    for (size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        // Half compressible text, half noise.
        data[i] = (i / 4096) % 2 ? static_cast<uint8_t>(state >> 24) : static_cast<uint8_t>('a' + i % 7);
    }
    return data;
}

Bytes encode(const Bytes& plain) {
    FlateEncoder encoder;
    std::ostringstream out;
    encoder.Encode(plain.data(), plain.size(), out, nullptr);
    return bytesOf(out.str());
}

} // namespace

TEST(Flate, RoundTrips) {
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(300000)}) {
        Bytes plain = sample(size);
        Bytes encoded = encode(plain);
        EXPECT_FALSE(encoded.empty()) << "a complete zlib stream even for no data";
        FlateDecoder decoder;
        DecodeResult decoded = runDecoder(decoder, encoded);
        EXPECT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.output, textOf(plain)) << size;
        // The reference zlib stream decodes the same way.
        EXPECT_EQ(runDecoder(decoder, zlibCompress(plain)).output, textOf(plain));
    }
}

// Content is compressed piece by piece as it is written; the bytes must be
// those of the whole text compressed at once (zlib's default level), or
// equal content would stop meeting as equal written bytes.
TEST(Flate, PiecesGiveTheBytesOfTheWhole) {
    const Bytes plain = sample(300000);
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes whole(size);
    ASSERT_EQ(compress2(whole.data(), &size, plain.data(), static_cast<uLong>(plain.size()), Z_DEFAULT_COMPRESSION), Z_OK);
    whole.resize(size);
    EXPECT_EQ(encode(plain), whole);
    for (size_t piece : {size_t(1), size_t(7), size_t(4096), size_t(65536), size_t(100000)}) {
        Deflater deflater;
        Bytes pieces;
        for (size_t at = 0; at < plain.size(); at += piece)
            deflater.Add(plain.data() + at, std::min(piece, plain.size() - at), pieces);
        deflater.Finish(pieces);
        EXPECT_EQ(pieces, whole) << piece;
        EXPECT_THROW(deflater.Add(plain.data(), 1, pieces), CommonUtils::Exception);
    }
}

TEST(Flate, SkipsLeadingBytesAndIgnoresTrailingOnes) {
    VytTest::EnsureLog();
    Bytes plain = bytesOf("payload behind a header");
    Bytes data = bytesOf("HEAD");
    Bytes compressed = zlibCompress(plain);
    data.insert(data.end(), compressed.begin(), compressed.end());
    data.insert(data.end(), {'g', 'a', 'r', 'b', 'a', 'g', 'e'});
    auto parameters = FlateParameters::Create();
    parameters->SetSkipBytes(4);
    FlateDecoder decoder;
    DecodeResult decoded = runDecoder(decoder, data, parameters);
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.output, textOf(plain));
    // Without skipping, "HEAD" is no zlib header.
    EXPECT_EQ(runDecoder(decoder, data).error, "Decode exception");
}

TEST(Flate, TruncatedDataKeepsWhatWasDecoded) {
    VytTest::EnsureLog();
    Bytes plain = sample(200000);
    Bytes compressed = zlibCompress(plain);
    compressed.resize(compressed.size() / 2);
    FlateDecoder decoder;
    DecodeResult decoded = runDecoder(decoder, compressed);
    EXPECT_EQ(decoded.error, "");
    ASSERT_GT(decoded.output.size(), 1000u);
    EXPECT_LT(decoded.output.size(), plain.size());
    EXPECT_EQ(decoded.output, textOf(plain).substr(0, decoded.output.size()));
    EXPECT_NE(VytTest::LogText().find("Flate data ends before its end marker"), std::string::npos);
}

TEST(Flate, FailuresAreDecodeExceptions) {
    VytTest::EnsureLog();
    FlateDecoder decoder;
    Bytes compressed = zlibCompress(sample(100000));
    // A corrupted block after good output: the output so far stays written.
    Bytes corrupted = compressed;
    for (size_t i = compressed.size() / 2; i < compressed.size() / 2 + 64; ++i)
        corrupted[i] = 0xFF;
    DecodeResult damaged = runDecoder(decoder, corrupted);
    EXPECT_EQ(damaged.error, "Decode exception");
    EXPECT_NE(VytTest::LogText().find("inflate: Z_DATA_ERROR"), std::string::npos);

    EXPECT_EQ(runDecoder(decoder, bytesOf("not zlib at all")).error, "Decode exception");
    // A header and nothing else: no byte and no end marker.
    EXPECT_EQ(runDecoder(decoder, Bytes{0x78, 0x9C}).error, "Decode exception");

    // A complete stream of nothing, and no data at all, are empty successes.
    DecodeResult empty = runDecoder(decoder, zlibCompress({}));
    EXPECT_EQ(empty.error, "");
    EXPECT_EQ(empty.output, "");
    EXPECT_EQ(runDecoder(decoder, {}).error, "");
}
