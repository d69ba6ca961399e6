/*
 * Checks that file-backed and in-memory data sources deliver the same bytes through a copy, an
 * input stream and a digest. The file tests write a small file and read ranges of it; the memory
 * tests mix writes, reads and swaps on one source. The input stream belongs to the source and is
 * rewound whenever it is asked for, so its position is shared state. Filters are only listed on a
 * source here: the bytes come out raw, without decoding.
 */
#include "pdf/BaseTypes/FileRefDataSource.h"
#include "pdf/BaseTypes/MemoryDataSource.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Filters/Filter.h"
#include "pdf/Filters/FlateParameters.h"

#include "common/Data/BitStream.h"
#include "common/Exception.h"
#include "common/MD5.h"

#include "TestSupport.h"
#include "common/FakeSystemService.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

using namespace PDF;

namespace {

std::string makeFile(const std::string& content) {
    std::string path = VytTest::TempDir() + "/data.bin";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // the path is returned. The file name is fixed, and a later call replaces the content.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string readAll(std::istream& input, size_t count) {
    std::string text(count, '\0');
    input.read(&text[0], static_cast<std::streamsize>(count));
    // A short read leaves zero bytes at the end of the buffer, so the text is cut to what really
    // arrived. The stream then stays in a failed state until it is reset.
    text.resize(static_cast<size_t>(input.gcount()));
    return text;
}

std::string copied(DataSource& source) {
    std::ostringstream out;
    source.CopyDataTo(out);
    return out.str();
}

std::string errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    // An empty result means that nothing was thrown, so a comparison with an expected message
    // fails.
    return "";
}

std::string md5(const std::string& text) {
    CommonUtils::MD5 hasher;
    hasher.update(text.data(), static_cast<int>(text.size()));
    return hasher.getHash();
}

void write(MemoryDataSource& source, const std::string& text) {
    source.GetOutputStream().write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

TEST(FileRefDataSource, ReadsItsRange) {
    VytTest::EnsureLog();
    VytTest::FakeSystemService::Install();  // file digests open files through it
    std::string path = makeFile("0123456789");
    auto source = FileRefDataSource::Create(path, 2, 5);
    EXPECT_TRUE(source->IsKindOf(ObjectType::DataSource));
    EXPECT_EQ(source->GetMode(), 33);
    EXPECT_EQ(copied(*source), "23456");
    EXPECT_EQ(source->GetDigest(), md5("23456"));

    std::istream& first = source->GetInputStream();
    EXPECT_EQ(readAll(first, 3), "234");
    std::istream& second = source->GetInputStream();
    // Both names refer to one stream. The second request moved it back to the start of the range,
    // so reading gives "23" again and not "56".
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(readAll(second, 2), "23");

    EXPECT_EQ(errorOf([&] { source->GetOutputStream(); }), "DataSoure is read only (mode=21)");

    // -1 takes the whole file's size; reading stops at the end of the file.
    auto rest = FileRefDataSource::Create(path, 3, -1);
    // The size is the whole file's 10 even though reading starts at offset 3, so only 7 bytes can
    // be delivered. Callers can't take the size as the number of bytes they will get.
    EXPECT_EQ(rest->GetSize(), 10);
    EXPECT_EQ(copied(*rest), "3456789");
    std::vector<uint8_t> scratch;
    EXPECT_EQ(rest->ReadBytes(scratch).size(), 7u);
    rest->ReleaseInput();
    EXPECT_EQ(copied(*rest), "3456789");

    EXPECT_THROW(FileRefDataSource::Create(path + ".missing", 0, -1), CommonUtils::Exception);
    // With an explicit length the file is not needed until it is read, so creation succeeds and
    // the error comes from GetInputStream. With -1 the size is needed at once and creation throws.
    auto missing = FileRefDataSource::Create(path + ".missing", 0, 4);
    EXPECT_EQ(errorOf([&] { missing->GetInputStream(); }), "Can't open the file");
}

TEST(FileRefDataSource, CopyReadsTheSameBytesWithItsOwnFilters) {
    std::string path = makeFile("abcdefgh");
    auto source = FileRefDataSource::Create(path, 1, 4);
    source->AddFilter(Filter::Create(FilterType::FlateDecode, true, FlateParameters::Create()));
    source->SetObjectNumber(12);
    auto copy = ObjectCast<FileRefDataSource>(source->Copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copied(*copy), "bcde");
    EXPECT_EQ(copy->GetObjectNumber(), 12);
    ASSERT_EQ(copy->GetFilters().size(), 1u);
    EXPECT_NE(copy->GetFilters()[0], source->GetFilters()[0]);
    EXPECT_NE(copy->GetFilters()[0]->GetParameters(), source->GetFilters()[0]->GetParameters());
    EXPECT_EQ(copy->GetFilters()[0]->GetType(), FilterType::FlateDecode);
}

// Several ranges read as one run of bytes, whichever way they are read; a
// range past the end of the file stops there and the next one follows.
TEST(FileRefDataSource, ReadsRangesInOrder) {
    VytTest::EnsureLog();
    VytTest::FakeSystemService::Install();
    std::string path = makeFile("0123456789");
    // The ranges are offset and length: {7, 2} gives "78", {1, 3} "123", {8, 5} only "89" and {0,
    // 1} "0". That is 8 bytes, while the size adds up the lengths as given, 2 + 3 + 5 + 1 = 11.
    auto source = FileRefDataSource::Create(path, {{7, 2}, {1, 3}, {8, 5}, {0, 1}});
    EXPECT_EQ(source->GetSize(), 11);
    EXPECT_EQ(copied(*source), "78123890");
    std::vector<uint8_t> scratch;
    const std::vector<uint8_t>& bytes = source->ReadBytes(scratch);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "78123890");
    std::istream& input = source->GetInputStream();
    EXPECT_EQ(readAll(input, 4), "7812");
    EXPECT_EQ(readAll(source->GetInputStream(), 20), "78123890");
    EXPECT_EQ(source->GetDigest(), md5("78123890"));
    auto copy = ObjectCast<FileRefDataSource>(source->Copy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copied(*copy), "78123890");
    source->ReleaseInput();
    EXPECT_EQ(copied(*source), "78123890");

    auto missing = FileRefDataSource::Create(path + ".missing", {{0, 1}, {2, 2}});
    EXPECT_EQ(errorOf([&] { missing->GetInputStream(); }), "Can't open the file");
}

TEST(DataSource, FilterLists) {
    auto source = MemoryDataSource::Create();
    EXPECT_FALSE(source->IsFullyEncoded());
    EXPECT_EQ(errorOf([&] { source->AddFilter(nullptr); }), "Null filter");

    auto parameters = FlateParameters::Create();
    auto entry = Filter::Create(FilterType::FlateDecode, true, parameters);
    source->AddFilter(entry);
    parameters->SetPredictor(12);
    // AddFilter stored its own copy, parameters included, so the predictor set afterwards does not
    // reach it. SetFilters further down keeps the very objects it is given.
    EXPECT_NE(source->GetFilters()[0], entry);
    EXPECT_EQ(ObjectCast<FlateParameters>(source->GetFilters()[0]->GetParameters())->GetPredictor(), 1);
    EXPECT_TRUE(source->IsFullyEncoded());

    std::vector<std::shared_ptr<Filter>> list{Filter::Create(FilterType::DCTDecode, false), entry};
    source->SetFilters(list);
    EXPECT_EQ(source->GetFilters()[1], entry);
    EXPECT_FALSE(source->IsFullyEncoded());
}

// Reading never moves the write position: writes keep appending, and nothing
// stale is left behind.
TEST(MemoryDataSource, ReadingDoesNotRewindWriting) {
    auto source = MemoryDataSource::Create();
    EXPECT_EQ(source->GetMode(), 35);
    EXPECT_EQ(copied(*source), "");
    write(*source, "abcdef");
    EXPECT_EQ(readAll(source->GetInputStream(), 3), "abc");
    // Three bytes have been read by now, yet this must land after "abcdef" and not at the read
    // position.
    write(*source, "gh");
    EXPECT_EQ(readAll(source->GetInputStream(), 100), "abcdefgh");
    source->RewindInput();
    write(*source, "i");
    EXPECT_EQ(source->GetSize(), 9);
    EXPECT_EQ(copied(*source), "abcdefghi");
    EXPECT_EQ(source->GetDigest(), md5("abcdefghi"));
}

TEST(MemoryDataSource, ContentIsReplacedOnlyBySwapsAndCopiesIntoIt) {
    auto source = MemoryDataSource::Create();
    write(*source, "a long first content");
    std::vector<uint8_t> bytes{'n', 'e', 'w'};
    source->SwapData(bytes);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a long first content");
    EXPECT_EQ(copied(*source), "new");
    // The write position has to follow the swap to the end of the new content, or "er" would not
    // join up with "new".
    write(*source, "er");
    EXPECT_EQ(readAll(source->GetInputStream(), 100), "newer");

    auto destination = MemoryDataSource::Create();
    // Longer than what replaces it, so a copy that only wrote over the start would leave a tail
    // behind.
    write(*destination, "something much longer than the copy");
    source->CopyDataTo(destination);
    EXPECT_EQ(copied(*destination), "newer");

    auto fromFile = MemoryDataSource::Create();
    write(*fromFile, "stale stale stale");
    FileRefDataSource::Create(makeFile("file bytes"), 5, 5)->CopyDataTo(fromFile);
    EXPECT_EQ(copied(*fromFile), "bytes");

    CommonUtils::BitStream bits(CommonUtils::BitStream::ReadWrite);
    bits.writeValue(8, 'B');
    source->SwapWithBitStream(bits);
    EXPECT_EQ(copied(*source), "B");
    // The swap goes both ways: the bit stream now holds the 5 bytes of "newer" and reads from the
    // first of them.
    EXPECT_EQ(bits.getSize(), 5u);
    EXPECT_EQ(bits.readValue(8), uint32_t('n'));
}

TEST(MemoryDataSource, CopyIsIndependent) {
    auto source = MemoryDataSource::Create();
    write(*source, "original");
    source->AddFilter(Filter::Create(FilterType::FlateDecode, false));
    auto copy = ObjectCast<MemoryDataSource>(source->Copy());
    ASSERT_TRUE(copy);
    write(*source, "+more");
    EXPECT_EQ(copied(*copy), "original");
    EXPECT_EQ(copy->GetFilters().size(), 1u);
    write(*copy, "!");
    EXPECT_EQ(copied(*copy), "original!");
}
