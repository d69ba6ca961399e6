/*
 * Checks the text encodings of binary data: hexadecimal and ASCII85 and Base64, the last two in
 * both directions. Fixed vectors pin the exact characters, line breaks and end markers, and round
 * trips cover longer data with every byte value. The encoders share one helper that works through
 * their base class. Decoders are run on good text, where layout characters are skipped, and on bad
 * text, which has to end in an error.
 */
#include "pdf/Filters/Decode/Ascii85Decoder.h"
#include "pdf/Filters/Decode/Base64Decoder.h"
#include "pdf/Filters/Encode/Ascii85Encoder.h"
#include "pdf/Filters/Encode/AsciiHexEncoder.h"
#include "pdf/Filters/Encode/Base64Encoder.h"
#include "pdf/Filters/FlateParameters.h"

#include "CodecFixtures.h"
#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace PDF;
using namespace CodecTest;

namespace {

// The length is passed on separately, so text with zero bytes in it is encoded whole.
std::string encodeWith(Encoder& encoder, const std::string& plain,
                       const std::shared_ptr<FilterParameters>& parameters = nullptr) {
    std::ostringstream out;
    encoder.Encode(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), out, parameters);
    return out.str();
}

std::string hex(const std::string& plain, const std::shared_ptr<FilterParameters>& parameters = nullptr) {
    AsciiHexEncoder encoder;
    return encodeWith(encoder, plain, parameters);
}

std::string a85(const std::string& plain, const std::shared_ptr<FilterParameters>& parameters = nullptr) {
    Ascii85Encoder encoder;
    return encodeWith(encoder, plain, parameters);
}

std::string b64(const std::string& plain) {
    Base64Encoder encoder;
    return encodeWith(encoder, plain);
}

// A record whose first integer fields are (width, end marker).
std::shared_ptr<FilterParameters> layout(int width, int marker) {
    // The predictor stands in for the line width and the colour count for the end marker, because
    // the encoders go by the position of a record's integer fields. ASCII85 writes its "~>" even
    // when the marker is 0.
    auto parameters = FlateParameters::Create();
    parameters->SetPredictor(width);
    parameters->SetColors(marker);
    return parameters;
}

// The factor 37 is odd, so each full block of 256 bytes holds every value once, and i / 256 shifts
// each block by one so that blocks differ.
std::string sample(size_t size) {
    std::string data;
    for (size_t i = 0; i < size; ++i)
        data += static_cast<char>((i * 37 + i / 256) & 0xFF);
    return data;
}

} // namespace

TEST(AsciiHexEncoder, Vectors) {
    EXPECT_EQ(hex("ABC"), "414243>\n");
    EXPECT_EQ(hex(""), ">\n");
    // Without a record a line holds 80 digits, or 40 bytes. A full line is ended at once, so after
    // exactly 40 bytes the marker stands on a line of its own.
    std::string line;
    for (int i = 0; i < 40; ++i)
        line += "AB";
    EXPECT_EQ(hex(std::string(40, '\xAB')), line + "\n>\n");
    EXPECT_EQ(hex(std::string(41, '\xAB')), line + "\nAB>\n");
    EXPECT_EQ(hex(std::string("\x00\x0F\xF0\xFF", 4)), "000FF0FF>\n");
    // A record sets the line width and can drop the end marker.
    EXPECT_EQ(hex("ABCDE", layout(4, 0)), "4142\n4344\n45");
    EXPECT_EQ(hex("ABCDE", layout(0, 1)), "4142434445>\n");
}

TEST(Ascii85Encoder, Vectors) {
    // Four bytes become five base-85 digits counted from '!': "test" is 1952805748, with digits 37
    // 34 69 45 23, or FCfN8. A tail of n bytes gives n + 1 characters. The short form "z" is for
    // four zero bytes only, so a single zero byte gives "!!".
    struct Case {
        std::string plain, encoded;
    } cases[] = {
        {std::string(4, '\0'), "z~>"},
        {"", "~>"},
        {std::string(1, '\0'), "!!~>"},
        {"xyz", "G^4T~>"},
        {"test", "FCfN8~>"},
        {std::string(8, '\0') + "a", "zz@/~>"},
        {"\xFF\xFF\xFF\xFF", "s8W-!~>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(a85(c.plain), c.encoded) << c.encoded;
    // Lines of the record's width, "~>" included.
    EXPECT_EQ(a85("testtest", layout(4, 0)), "FCfN\n8FCf\nN8~>\n");
}

TEST(Ascii85Decoder, Vectors) {
    // The explicit lengths keep the zero bytes inside the encoded strings.
    struct Case {
        std::string encoded, plain;
    } cases[] = {
        {"z~>", std::string(4, '\0')},
        {"!!~>", std::string(1, '\0')},
        {"FCfN8~>", "test"},
        {"G^4T~>", "xyz"},
        {"~>", ""},
        {"s8W-!~>", "\xFF\xFF\xFF\xFF"},
        // White space and line breaks anywhere between the characters.
        {std::string("F C\tf\r\nN\f8\x00\x7F~>", 14), "test"},
        {std::string("FC\0fN8~>", 8), "test"},
        // Input after "~>" is not read.
        {"FCfN8~>garbage{", "test"},
    };
    for (const Case& c : cases) {
        Ascii85Decoder decoder;
        DecodeResult result = runDecoder(decoder, bytesOf(c.encoded));
        EXPECT_EQ(result.error, "") << c.encoded;
        EXPECT_EQ(result.output, c.plain) << c.encoded;
    }
}

TEST(Ascii85Decoder, BadTextFails) {
    VytTest::EnsureLog();
    // The cases are a "z" inside a group, "~" without ">", no end marker, a character past the
    // last digit 'u', and a vertical tab, which is not skipped. Groups completed before the fault
    // stay in the output.
    struct Case {
        std::string encoded, written;
    } cases[] = {
        {"!z!!!!~>", ""},
        {"!!~x", ""},
        {"FCfN8FCf", "test"},
        {"v~>", ""},
        {"FCfN8\x0B~>", "test"},
    };
    for (const Case& c : cases) {
        Ascii85Decoder decoder;
        DecodeResult result = runDecoder(decoder, bytesOf(c.encoded));
        EXPECT_EQ(result.error, "Decode exception") << c.encoded;
        EXPECT_EQ(result.output, c.written) << c.encoded;
    }
}

TEST(Ascii85, RoundTrips) {
    for (size_t size : {size_t(0), size_t(1), size_t(2), size_t(3), size_t(5), size_t(4097), size_t(10001)}) {
        std::string plain = sample(size);
        Ascii85Decoder decoder;
        DecodeResult result = runDecoder(decoder, bytesOf(a85(plain)));
        EXPECT_EQ(result.error, "");
        EXPECT_TRUE(result.output == plain) << size;
        // With a line width, every line is full but the last.
        std::istringstream lines(a85(plain, layout(64, 0)));
        std::string line, text;
        while (std::getline(lines, line)) {
            EXPECT_LE(line.size(), 64u);
            text += line;
        }
        // Without its line breaks the text must equal the unbroken form, so a width changes
        // nothing else.
        EXPECT_EQ(text, a85(plain));
    }
}

TEST(Base64, Vectors) {
    EXPECT_EQ(b64("abc"), "YWJj\n");
    EXPECT_EQ(b64(""), "\n");
    EXPECT_EQ(b64("ab"), "YWI=\n");
    // 54 bytes fill one line of 72 characters. That line gets its own break and the text a final
    // one, hence two.
    std::string line;
    for (int i = 0; i < 18; ++i)
        line += "eHh4";
    EXPECT_EQ(b64(std::string(54, 'x')), line + "\n\n");
    // Padding may be absent or surplus. Each result is a prefix of "abc", and since an empty
    // result would be one too, emptiness is checked apart.
    for (const char* encoded : {"YWJj", "YWJj\n", "\n YW\r\nJj==\n", "YWI=", "YWI", "YQ==\n"}) {
        Base64Decoder decoder;
        DecodeResult result = runDecoder(decoder, bytesOf(encoded));
        EXPECT_EQ(result.error, "") << encoded;
        EXPECT_EQ(result.output, std::string("abc").substr(0, result.output.size())) << encoded;
        EXPECT_FALSE(result.output.empty()) << encoded;
    }
}

// Damaged text must never decode to other bytes.
TEST(Base64, RefusesWhatIsNotBase64) {
    VytTest::EnsureLog();
    // A single character left over, as in "YWJjY", carries six bits and cannot make a byte. Text
    // after padding is refused too.
    for (const char* encoded : {"=YWJj=", "YWJj=YWJj", "YW*J", "YWJjY", "YWJj\x80", "Y===", "YW-J"}) {
        Base64Decoder decoder;
        DecodeResult result = runDecoder(decoder, bytesOf(encoded));
        EXPECT_EQ(result.error, "Decode exception") << encoded;
    }
}

TEST(Base64, RoundTripsInLinesOf72) {
    std::string plain = sample(10000);
    std::string encoded = b64(plain);
    std::istringstream lines(encoded);
    std::string line;
    size_t count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(line.size(), 72u);
    }
    // 10000 bytes make 13336 characters, which need 186 lines; the formula gives (13333 + 72) / 72
    // = 186.
    EXPECT_EQ(count, (plain.size() * 4 / 3 + 1 + 71) / 72);
    EXPECT_EQ(encoded.back(), '\n');
    Base64Decoder decoder;
    EXPECT_TRUE(runDecoder(decoder, bytesOf(encoded)).output == plain);
}
