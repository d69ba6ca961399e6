/*
 * Checks the LZW encoder and decoder with exact bytes, round trips, damaged input and data from
 * real files. Each helper call makes a new codec object, so no code table carries over from one
 * stream to the next. Streams for the edge cases are spelled code by code as strings of bits,
 * joined, and only then packed into bytes, which lets codes of different widths follow each other.
 * A decoder failure comes back as an error text beside the output, and that text is expected to
 * stay empty even for damaged data.
 */
#include "pdf/Filters/Decode/LZWDecoder.h"
#include "pdf/Filters/Encode/LZWEncoder.h"
#include "pdf/Filters/LZWParameters.h"

#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace CodecTest;
using namespace CodecFixture;

namespace {

Bytes encode(const Bytes& plain) {
    LZWEncoder encoder;
    std::ostringstream out;
    encoder.Encode(plain.data(), plain.size(), out, nullptr);
    return bytesOf(out.str());
}

std::shared_ptr<LZWParameters> earlyChange(int early) {
    auto parameters = LZWParameters::Create();
    parameters->SetEarlyChange(early);
    return parameters;
}

DecodeResult decode(const Bytes& data, const std::shared_ptr<FilterParameters>& parameters = nullptr) {
    LZWDecoder decoder;
    return runDecoder(decoder, data, parameters);
}

// A linear congruential generator whose 32-bit state wraps on overflow. The top byte is used
// because the low bits of such a state repeat after short periods. The same seed gives the same
// bytes, so a failure can be repeated.
Bytes noise(size_t size, uint32_t seed) {
    Bytes data(size);
    for (uint8_t& byte : data) {
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<uint8_t>(seed >> 24);
    }
    return data;
}

// 9-bit codes: a clear code, then `count` literal codes.
std::string literalCodes(int count, int width) {
    // Only literals are made here, so the caller joins the clear code in front. Letters cycle
    // through the alphabet: number 26 is 'a' again.
    std::string bits;
    for (int i = 0; i < count; ++i)
        bits += spellCode('a' + i % 26, width);
    return bits;
}

} // namespace

// The 27 bits 100000000 001000001 100000001 are filled up with five zero bits to 80 10 60 20.
TEST(LZW, EncodesOneByteAsClearLiteralEnd) {
    // 256, 65, 257 in 9 bits each.
    EXPECT_EQ(encode(bytesOf("A")), (Bytes{0x80, 0x10, 0x60, 0x20}));
    // No input still makes a complete stream: a clear code and end-of-data.
    Bytes empty = encode({});
    EXPECT_EQ(empty, (Bytes{0x80, 0x40, 0x40}));
    EXPECT_EQ(decode(empty).output, "");
}

TEST(LZW, RoundTripsAcrossWidthsAndFullTables) {
    Bytes repeated(70000, 'x');
    Bytes text;
    for (int i = 0; i < 4000; ++i) {
        std::string word = "word" + std::to_string(i % 97) + (i % 5 ? " " : "\n");
        text.insert(text.end(), word.begin(), word.end());
    }
    // In a run of one byte LZW can use a code in the very step that defines it. In "every byte"
    // the odd factor 7 puts all 256 values into each block of 256, and i / 256 shifts each block
    // by one.
    struct Case {
        const char* what;
        Bytes plain;
    } cases[] = {
        {"one byte", bytesOf("z")},
        {"a repeat right after a clear", bytesOf("aaaaaaaaaaaaaaaaaaaaa")},
        // Noise passes 10, 11 and 12 bits and clears the full table many times.
        {"noise", noise(200000, 7)},
        {"long runs", repeated},
        {"text", text},
        {"every byte", [] { Bytes all; for (int i = 0; i < 256 * 40; ++i) all.push_back(uint8_t(i * 7 + i / 256)); return all; }()},
    };
    for (const Case& c : cases) {
        Bytes encoded = encode(c.plain);
        DecodeResult result = decode(encoded);
        EXPECT_EQ(result.error, "") << c.what;
        // Comparing inside EXPECT_TRUE keeps a failure from printing up to 200000 bytes.
        EXPECT_TRUE(result.output == textOf(c.plain)) << c.what;
        // Decoding without parameters has to equal an early change of 1.
        EXPECT_EQ(decode(encoded, earlyChange(1)).output, result.output) << c.what;
    }
}

TEST(LZW, EarlyChangeZeroWidensOneCodeLater) {
    // With early change the 255th code after a clear is 10 bits wide; without,
    // the 256th.
    Bytes plain;
    // The first code after a clear adds no entry, so after n literals the next free code is 257 +
    // n. That is 511 after 254 literals, where early change widens, and 512 after 255, where the
    // other mode does.
    for (int i = 0; i < 257; ++i)
        plain.push_back(static_cast<uint8_t>('a' + i % 26));
    Bytes early = packBits(spellCode(256, 9) + literalCodes(254, 9) + spellCode('a' + 254 % 26, 10) +
                           spellCode('a' + 255 % 26, 10) + spellCode('a' + 256 % 26, 10) + spellCode(257, 10));
    Bytes late = packBits(spellCode(256, 9) + literalCodes(255, 9) + spellCode('a' + 255 % 26, 10) +
                          spellCode('a' + 256 % 26, 10) + spellCode(257, 10));
    EXPECT_EQ(decode(early).output, textOf(plain));
    EXPECT_EQ(decode(late, earlyChange(0)).output, textOf(plain));
    // Each stream read with the other setting must go wrong, which proves that the setting reaches
    // the decoder.
    EXPECT_NE(decode(late).output, textOf(plain));
    EXPECT_NE(decode(early, earlyChange(0)).output, textOf(plain));
}

TEST(LZW, MalformedDataEndsQuietly) {
    // The bytes 0x80 0x18 hold a clear code and seven more bits, too few for a code, so nothing is
    // written.
    struct Case {
        const char* what;
        Bytes data;
        std::string expected;
    } cases[] = {
        {"empty input", {}, ""},
        {"bytes after end-of-data", [] { Bytes d = encode(bytesOf("hello")); d.push_back(0x55); d.push_back(0xAA); return d; }(), "hello"},
        {"no end-of-data code", packBits(spellCode(256, 9) + spellCode('h', 9) + spellCode('i', 9)), "hi"},
        // After 'a' and 'b' the next code is 259: 300 names no entry.
        {"code beyond the table", packBits(spellCode(256, 9) + spellCode('a', 9) + spellCode('b', 9) + spellCode(300, 9) + spellCode('c', 9)), "ab"},
        {"input ending inside a code", Bytes{0x80, 0x18}, ""},
        {"no clear code first", packBits(spellCode('o', 9) + spellCode('k', 9) + spellCode(257, 9)), "ok"},
    };
    for (const Case& c : cases) {
        DecodeResult result = decode(c.data);
        EXPECT_EQ(result.error, "") << c.what;
        EXPECT_EQ(result.output, c.expected) << c.what;
    }
    // A cut stream keeps a prefix of the data.
    Bytes plain = noise(20000, 3);
    Bytes encoded = encode(plain);
    encoded.resize(encoded.size() / 2);
    std::string prefix = decode(encoded).output;
    // The cut may fall inside a code, so only a minimum length and a matching prefix can be
    // required.
    EXPECT_GT(prefix.size(), 5000u);
    EXPECT_EQ(prefix, textOf(plain).substr(0, prefix.size()));
}

TEST(LZW, HostileDataNeverOverruns) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        Bytes data = noise(2000 + seed * 13, seed);
        // Early change is 0 or 1 in PDF; 7 and -3 check that other values do no harm either. Noise
        // has no right output, so only the error text is compared.
        for (int early : {0, 1, 7, -3})
            EXPECT_EQ(decode(data, earlyChange(early)).error, "");
    }
}

TEST(LZW, DecodesLibtiffData) {
    // libtiff writes the codes of PDF's LZWDecode with early change.
    std::string decoded = decode(fixture("lzw/form2453.lzw")).output;
    std::string truth = text(gunzipFixture("ccitt/form2453.bits.gz"));
    // A row is 307 bytes or 2456 bits, of which 2453 are pixels. The mask 0xF8 clears the last
    // three, which are zero in the expected data.
    ASSERT_EQ(decoded.size(), truth.size());
    // Row padding (3 bits of every 307th byte) is not part of the image.
    for (size_t i = 306; i < decoded.size(); i += 307)
        decoded[i] = static_cast<char>(decoded[i] & 0xF8);
    EXPECT_TRUE(decoded == truth);
}

TEST(LZW, UndoesATiffPredictorOnARealFile) {
    for (const Row& row : table("lzw/corpus.tsv")) {
        Bytes file = readFile(corpusPath(row.at("file")));
        auto parameters = LZWParameters::Create();
        parameters->SetPredictor(std::stoi(row.at("predictor")));
        parameters->SetColumns(std::stoi(row.at("columns")));
        parameters->SetColors(std::stoi(row.at("colors")));
        parameters->SetBitsPerComponent(std::stoi(row.at("bits")));
        std::string image;
        // Each strip is decoded as a stream of its own, and the checksum covers the strips joined
        // in order.
        for (const Bytes& strip : strips(file, row.at("strips"))) {
            DecodeResult result = decode(strip, parameters);
            EXPECT_EQ(result.error, "");
            image += result.output;
        }
        EXPECT_EQ(md5(image), row.at("md5")) << row.at("file");
    }
}
