/*
 * Runs data through chains of filters and checks the bytes, the errors and the side effects. A
 * source carries its stored bytes with a filter list; DataSourceDecoder undoes the filters marked
 * as encoded from first to last, and DataSourceEncoder applies the pending ones from last to
 * first. Two single decoders, hexadecimal and run-length, are tested alone before they are used in
 * chains. Further tests cover file handles, a size cap shared by the whole process, and failures
 * that must leave the destination empty.
 */
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/Filters/DataSourceDecoder.h"
#include "pdf/Filters/DataSourceEncoder.h"
#include "pdf/Filters/Decode/AsciiHexDecoder.h"
#include "pdf/Filters/Decode/RunLengthDecoder.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"

#include "CodecTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>

using namespace PDF;
using namespace CodecTest;

namespace {

// The bytes are taken by value because SwapData exchanges contents with its argument; the caller's
// vector stays intact and can be used again.
std::shared_ptr<MemoryDataSource> sourceOf(Bytes bytes, std::vector<std::shared_ptr<Filter>> filters = {}) {
    auto source = MemoryDataSource::Create();
    source->SwapData(bytes);
    source->SetFilters(filters);
    return source;
}

// True means the stored bytes already have this filter applied, so decoding must undo it.
std::shared_ptr<Filter> encoded(FilterType type) {
    return Filter::Create(type, true);
}

// False means the filter is still to be applied: the encoder acts on it and the decoder passes
// over it.
std::shared_ptr<Filter> toEncode(FilterType type) {
    return Filter::Create(type, false);
}

Bytes hexOf(const Bytes& bytes) {
    static const char digits[] = "0123456789abcdef";
    Bytes text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        text.push_back(static_cast<uint8_t>(digits[bytes[i] >> 4]));
        text.push_back(static_cast<uint8_t>(digits[bytes[i] & 15]));
        // A line break after each 30 bytes (60 digits) makes the decoder cope with white space
        // inside the data.
        if (i % 30 == 29)
            text.push_back('\n');
    }
    text.push_back('>');
    return text;
}

// Literal runs only, closed by the end-of-data byte.
Bytes runLengthOf(const Bytes& bytes) {
    Bytes out;
    // A length byte of n - 1 announces n literal bytes, at most 128. For 130 bytes this writes 127
    // with 128 bytes, then 1 with the last 2. Empty input yields just the closing 128.
    for (size_t i = 0; i < bytes.size(); i += 128) {
        size_t n = std::min<size_t>(128, bytes.size() - i);
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), bytes.begin() + i, bytes.begin() + i + n);
    }
    out.push_back(128);
    return out;
}

// Filter types listed in kept are left encoded in the result.
std::string decodeToText(const std::shared_ptr<DataSource>& source, const std::vector<FilterType>& kept = {}) {
    auto destination = MemoryDataSource::Create();
    DataSourceDecoder().Decode(source, destination, kept);
    return textOf(destination->GetData());
}

// Returns an empty string when nothing is thrown. Exceptions of other types pass through and fail
// the test.
std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "";
}

} // namespace

TEST(AsciiHexDecoder, Vectors) {
    VytTest::EnsureLog();
    // An odd last digit is completed with 0, so "414" gives 41 40, "A@". The closing > may be
    // missing, and whatever follows it is ignored. A character that is no digit fails the decode.
    struct Case { const char* input; std::string output; const char* error; } cases[] = {
        {"48656c6C6F>", "Hello", ""},
        {"48 65\r\n6c\t6c 6f >trailing", "Hello", ""},
        {"414>", "A@", ""},
        {"41", "A", ""},
        {">", "", ""},
        {"4G>", "", "Decode exception"},
    };
    for (const Case& c : cases) {
        AsciiHexDecoder decoder;
        DecodeResult result = runDecoder(decoder, bytesOf(c.input));
        EXPECT_EQ(result.output, c.output) << c.input;
        EXPECT_EQ(result.error, c.error) << c.input;
    }
}

TEST(RunLengthDecoder, Vectors) {
    VytTest::EnsureLog();
    // A length byte above 128 repeats the next byte 257 - n times: 254 gives three x and 129 gives
    // 128 dashes. Below 128, n + 1 literals follow. The value 128 stops decoding, so the 5 and z
    // after it are not read. Truncated input yields what is there, without an error.
    struct Case { Bytes input; std::string output; } cases[] = {
        {{2, 'a', 'b', 'c', 128}, "abc"},
        {{254, 'x', 0, 'y', 128, 5, 'z'}, "xxxy"},
        {{129, '-', 128}, std::string(128, '-')},
        {{1, 'p', 'q'}, "pq"},                // no end-of-data byte
        {{4, 'a', 'b'}, "ab"},                // literal run cut short
        {{200}, ""},                           // repeat without its byte
    };
    for (const Case& c : cases) {
        RunLengthDecoder decoder;
        DecodeResult result = runDecoder(decoder, c.input);
        EXPECT_EQ(result.error, "");
        EXPECT_EQ(result.output, c.output);
    }
}

TEST(DecoderChain, UndoesFiltersInListOrder) {
    Bytes plain = bytesOf("The quick brown fox jumps over the lazy dog. 0123456789 ()\\ end");
    // Stored = hex(runLength(flate(plain))): listed as AHx, RL, Flate.
    auto source = sourceOf(hexOf(runLengthOf(zlibCompress(plain))),
                           {encoded(FilterType::ASCIIHexDecode), encoded(FilterType::RunLengthDecode),
                            encoded(FilterType::FlateDecode)});
    EXPECT_EQ(decodeToText(source), textOf(plain));

    auto two = sourceOf(hexOf(zlibCompress(plain)),
                        {encoded(FilterType::ASCIIHexDecode), encoded(FilterType::FlateDecode)});
    EXPECT_EQ(decodeToText(two), textOf(plain));
    // The source keeps its bytes and list.
    EXPECT_EQ(two->GetFilters().size(), 2u);

    // A kept kind stays encoded.
    EXPECT_EQ(decodeToText(two, {FilterType::FlateDecode}), textOf(zlibCompress(plain)));
}

TEST(DecoderChain, CopiesWhatNeedsNoDecoding) {
    Bytes stored = bytesOf("stored bytes");
    EXPECT_EQ(decodeToText(sourceOf(stored)), "stored bytes");
    EXPECT_EQ(decodeToText(sourceOf(stored, {toEncode(FilterType::FlateDecode)})), "stored bytes");
    // These bytes are no JPEG image, so an attempt to decode them could not return them unchanged.
    EXPECT_EQ(decodeToText(sourceOf(stored, {encoded(FilterType::DCTDecode)}), {FilterType::DCTDecode}),
              "stored bytes");
}

// Streams read from a file (every page's content) let the file go once
// decoded, filtered or not: sources kept for the life of a document must not
// each hold a descriptor and its buffer, or a file of a thousand pages with
// unfiltered content runs out of descriptors under the usual limit of 1,024.
TEST(DecoderChain, FileSourcesLetTheFileGoOnceDecoded) {
    const Bytes plain = bytesOf("0 0 m 10 10 l S ");
    const Bytes compressed = zlibCompress(plain);
    const std::string path = VytTest::TempDir() + "/streams.bin";
    {
        // The inner scope closes the file, which flushes it before it is read and keeps its
        // descriptor out of the counts.
        std::ofstream file(path, std::ios::binary);
        file.write(reinterpret_cast<const char*>(plain.data()), static_cast<std::streamsize>(plain.size()));
        file.write(reinterpret_cast<const char*>(compressed.data()), static_cast<std::streamsize>(compressed.size()));
    }
    // Reading /proc/self/fd opens a descriptor of its own, but it appears in both counts and so
    // cancels out. This path exists on Linux only.
    auto openDescriptors = [] {
        size_t count = 0;
        for (boost::filesystem::directory_iterator it("/proc/self/fd"), end; it != end; ++it)
            ++count;
        return count;
    };
    // The file holds both forms back to back: the plain text is 16 bytes, so the compressed part
    // starts at offset 16.
    struct Case { const char* name; int64_t offset; int64_t size; bool flate; } cases[] = {
        {"unfiltered", 0, static_cast<int64_t>(plain.size()), false},
        {"flate", static_cast<int64_t>(plain.size()), static_cast<int64_t>(compressed.size()), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = openDescriptors();
        // Holding all 50 sources proves that Decode closes the file; otherwise their destructors
        // could do it and hide a leak.
        std::vector<std::shared_ptr<FileRefDataSource>> kept;
        for (int i = 0; i < 50; ++i) {
            auto source = FileRefDataSource::Create(path, c.offset, c.size);
            if (c.flate)
                source->SetFilters({encoded(FilterType::FlateDecode)});
            auto destination = MemoryDataSource::Create();
            DataSourceDecoder().Decode(source, destination);
            ASSERT_EQ(textOf(destination->GetData()), textOf(plain));
            kept.push_back(source);
        }
        EXPECT_EQ(openDescriptors(), before);
        // A released source opens its file again when read again.
        auto again = MemoryDataSource::Create();
        DataSourceDecoder().Decode(kept.front(), again);
        EXPECT_EQ(textOf(again->GetData()), textOf(plain));
    }
}

TEST(DecoderChain, UnknownFilterFailsBeforeWriting) {
    struct Case { FilterType type; const char* message; } cases[] = {
        {FilterType::JBIG2Decode, "Unknown filter 'JBIG2Decode' type 7"},
        {FilterType::Crypt, "Unknown filter 'Crypt' type 10"},
        {FilterType::Unknown, "Unknown filter '' type 0"},
    };
    for (const Case& c : cases) {
        // The unknown filter comes second, and "data" is not valid Flate input either. Getting the
        // unknown-filter message therefore shows that the whole list is checked before any byte is
        // decoded.
        auto source = sourceOf(bytesOf("data"), {encoded(FilterType::FlateDecode), encoded(c.type)});
        auto destination = MemoryDataSource::Create();
        EXPECT_EQ(errorOf([&] { DataSourceDecoder().Decode(source, destination); }), c.message);
        EXPECT_EQ(destination->GetSize(), 0);
    }
}

TEST(DecoderChain, PartsAppendToOneDestination) {
    auto destination = MemoryDataSource::Create();
    DataSourceDecoder decoder;
    // Decode adds no separator between parts, so the trailing spaces in these strings keep
    // neighbouring operators apart.
    decoder.Decode(sourceOf(bytesOf("q 1 0 0 1 0 0 cm ")), destination);
    decoder.Decode(sourceOf(zlibCompress(bytesOf("0 0 m 10 10 l S ")), {encoded(FilterType::FlateDecode)}),
                   destination);
    decoder.Decode(sourceOf(bytesOf("Q")), destination);
    EXPECT_EQ(textOf(destination->GetData()), "q 1 0 0 1 0 0 cm 0 0 m 10 10 l S Q");
}

TEST(DecoderChain, DecodedSizeIsCapped) {
    VytTest::EnsureLog();
    // Eight MiB of zeros shrink to less than 64 KiB, a small input with a very large output.
    Bytes bomb = zlibCompress(Bytes(8 << 20, 0));
    ASSERT_LT(bomb.size(), 64u * 1024);
    uint64_t previous = DataSourceDecoder::GetDecodedSizeLimit();
    EXPECT_EQ(previous, uint64_t(2) << 30);
    // The limit is static and affects later tests in the process, so the old value is saved first
    // and put back before the results are checked.
    DataSourceDecoder::SetDecodedSizeLimit(1 << 20);
    auto destination = MemoryDataSource::Create();
    std::string error = errorOf([&] {
        DataSourceDecoder().Decode(sourceOf(bomb, {encoded(FilterType::FlateDecode)}), destination);
    });
    // Inside the cap, the same chain works.
    DataSourceDecoder::SetDecodedSizeLimit(16 << 20);
    std::string text = decodeToText(sourceOf(bomb, {encoded(FilterType::FlateDecode)}));
    DataSourceDecoder::SetDecodedSizeLimit(previous);

    EXPECT_EQ(error, "Decode exception");
    // Output written before the cap was reached may remain, but it must not exceed the cap.
    EXPECT_LE(destination->GetSize(), 1 << 20);
    EXPECT_NE(VytTest::LogText().find("Decoded data exceeds limit"), std::string::npos);
    EXPECT_EQ(text.size(), size_t(8) << 20);
}

TEST(EncoderChain, AppliesPendingFiltersInReverseOrder) {
    Bytes plain = bytesOf(std::string(5000, 'x') + "tail");
    auto parameters = FlateParameters::Create();
    // The last filter is applied first, so the first one in the list ends up outermost, where a
    // reader starts.
    auto source = sourceOf(plain, {Filter::Create(FilterType::FlateDecode, false, parameters),
                                   toEncode(FilterType::FlateDecode)});
    std::ostringstream out;
    DataSourceEncoder().Encode(source, out);
    // What a reader decoding in list order gets back.
    auto written = sourceOf(bytesOf(out.str()), {encoded(FilterType::FlateDecode), encoded(FilterType::FlateDecode)});
    EXPECT_EQ(decodeToText(written), textOf(plain));

    std::ostringstream unchanged;
    // A filter marked as already applied gives the encoder nothing to do, so even bytes that are
    // not Flate data pass through untouched.
    DataSourceEncoder().Encode(sourceOf(bytesOf("as stored"), {encoded(FilterType::FlateDecode)}), unchanged);
    EXPECT_EQ(unchanged.str(), "as stored");

    std::ostringstream none;
    // Run-length data can be decoded but not produced. The error has to come before any output, as
    // the empty stream below confirms.
    EXPECT_EQ(errorOf([&] {
                  DataSourceEncoder().Encode(sourceOf(plain, {toEncode(FilterType::RunLengthDecode)}), none);
              }),
              "No encoder for filter 'RunLengthDecode' type 5");
    EXPECT_EQ(none.str(), "");
}
