/*
 * Checks the path helpers, the names of temporary files, and the MD5 of whole files and parts of
 * files. The FileHash fixture writes a known byte pattern to disk and keeps the same bytes in
 * memory, so md5Of can work out the expected digest without the file functions. Failures are
 * checked twice: by the false result and by the last line of the log, which the fixture opens
 * beforehand.
 */
#include "common/File/File.h"

#include "common/MD5.h"
#include "common/String/String.h"
#include "common/System/SystemService.h"
#include "FakeSystemService.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace F = CommonUtils::File;

namespace {

// The digest of no input, which an MD5 object reports when nothing was fed to it.
const char EmptyDigest[] = "D41D8CD98F00B204E9800998ECF8427E";

// Cuts the length to what is left: offset 9990 with length 100 hashes 10 bytes. An offset at or
// past the end feeds nothing, which also keeps the pointer inside the data.
std::string md5Of(const std::vector<char>& data, size_t offset, size_t length) {
    CommonUtils::MD5 md5;
    if (offset < data.size())
        md5.updateAll(data.data() + offset, std::min(length, data.size() - offset));
    return md5.getHash();
}

// Reads the log from the start on each call and returns an empty string if it has no lines.
std::string lastLogLine() {
    std::ifstream in(VytTest::EnsureLog());
    std::string line, last;
    while (std::getline(in, line))
        last = line;
    return last;
}

class FileHash : public ::testing::Test {
protected:
    // The log has to be open before a hash call fails, because logging without one raises an
    // exception.
    void SetUp() override {
        VytTest::FakeSystemService::Install();
        VytTest::EnsureLog();
        // 10000 bytes: two whole blocks and a short one.
        data.resize(10000);
        // i * 7 alone repeats every 256 bytes and would make the whole blocks equal; the i / 251
        // term shifts the pattern, so a block read from the wrong place changes the digest.
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
        path = VytTest::TempDir() + "/\xE5\x9B\xBE data.bin";
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a test reads them.
        std::ofstream(path, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
    }
    std::vector<char> data;
    std::string path;
};

} // namespace

TEST(FilePath, SplitAndJoin) {
    // The directory keeps its trailing separator and only the last dot starts an extension. For
    // "x/ b.pdf " the name and extension are trimmed, while the stem keeps its inner blank.
    struct Case { const char* path; const char* directory; const char* name; const char* extension; const char* stem; } cases[] = {
        {"C:/a/b.pdf", "C:/a/", "b.pdf", "pdf", "C:/a/b"},
        {"b.pdf", "", "b.pdf", "pdf", "b"},
        {"C:\\a\\b.pdf", "C:\\a\\", "b.pdf", "pdf", "C:\\a\\b"},
        {"C:/a/b", "C:/a/", "b", "", "C:/a/b"},
        // A dot in a folder name is not an extension.
        {"C:/a.d/b", "C:/a.d/", "b", "", "C:/a.d/b"},
        {"a.d/b", "a.d/", "b", "", "a.d/b"},
        {"a.d\\b", "a.d\\", "b", "", "a.d\\b"},
        {"x/archive.tar.gz", "x/", "archive.tar.gz", "gz", "x/archive.tar"},
        {"x/ b.pdf ", "x/", "b.pdf", "pdf", "x/ b"},
        {"dir/", "dir/", "", "", "dir/"},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(F::GetDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(F::GetFileName(c.path), c.name) << c.path;
        EXPECT_EQ(F::GetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(F::RemoveExtension(c.path), c.stem) << c.path;
    }
    // Without a separator the name is returned untouched.
    EXPECT_EQ(F::GetFileName(" b.pdf "), " b.pdf ");

    // A slash is added only if the directory is not empty and does not already end in either kind
    // of separator.
    struct Join { const char* directory; const char* name; const char* expected; } joins[] = {
        {"C:/t", "a.pdf", "C:/t/a.pdf"}, {"C:/t/", "a.pdf", "C:/t/a.pdf"},
        {"C:\\t\\", "a.pdf", "C:\\t\\a.pdf"}, {"", "a.pdf", "a.pdf"},
    };
    for (const Join& j : joins)
        EXPECT_EQ(F::CombinePath(j.directory, j.name), j.expected) << j.directory;
}

TEST(FilePath, TempFileNames) {
    VytTest::FakeSystemService& fake = VytTest::FakeSystemService::Install();
    fake.pid = 0x1f4;
    fake.tid = 0x2a;
    uint32_t tick = fake.FreshTicks();
    // The expected texts are formats whose %x takes the counter. The fake tick count stands still,
    // so the four names differ only because the counter moves on from tick to tick + 3. An empty
    // extension becomes tmp.
    struct Case { const char* directory; const char* extension; const char* expected; } cases[] = {
        {"C:/t", "", "C:/t/tmp1f4_2a_%x.tmp"},
        {"C:/t/", "pdf", "C:/t/tmp1f4_2a_%x.pdf"},
        {"C:\\t\\", "pdf", "C:\\t\\tmp1f4_2a_%x.pdf"},
        {"", "eps", "tmp1f4_2a_%x.eps"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(F::MakeTempFileName(c.directory, c.extension), CommonUtils::String::Format(c.expected, tick++));
    fake.pid = 812;
}

TEST_F(FileHash, WholeFile) {
    CommonUtils::MD5 md5;
    ASSERT_TRUE(F::CalcFileHash(path, &md5));
    EXPECT_EQ(md5.getHash(), md5Of(data, 0, data.size()));
    EXPECT_FALSE(F::CalcFileHash(path, nullptr));
}

TEST_F(FileHash, Parts) {
    // {4000, 5000} crosses block borders, {0, 20000} asks for more than the file holds, and
    // {10000, 5} starts exactly at its end. All of them succeed.
    struct Case { int64_t offset; uint32_t length; } cases[] = {
        {0, 0}, {0, 10}, {100, 4096}, {4000, 5000}, {9990, 100},
        {0, 20000}, {10000, 5}, {20000, 5},
        // Past the end, and past 4 GiB: nothing is fed.
        {int64_t(5) << 32, 16},
    };
    for (const Case& c : cases) {
        CommonUtils::MD5 md5;
        ASSERT_TRUE(F::CalcFilePartHash(path, c.offset, c.length, &md5)) << c.offset;
        // Compared as 64-bit values before the cast: the low 32 bits of 5 << 32 are 0, so a
        // shortened offset would wrongly hash the first 16 bytes.
        std::string expected = c.offset >= static_cast<int64_t>(data.size())
                                   ? std::string(EmptyDigest)
                                   : md5Of(data, static_cast<size_t>(c.offset), c.length);
        EXPECT_EQ(md5.getHash(), expected) << c.offset << "+" << c.length;
    }
    CommonUtils::MD5 md5;
    EXPECT_FALSE(F::CalcFilePartHash(path, 0, 1, nullptr));
    // Unlike an offset past the end, a negative one is an error.
    EXPECT_FALSE(F::CalcFilePartHash(path, -1, 1, &md5));
    EXPECT_NE(lastLogLine().find("Can't seek file to calc hash"), std::string::npos);
}

TEST_F(FileHash, MissingFileIsLogged) {
    CommonUtils::MD5 md5;
    EXPECT_FALSE(F::CalcFileHash(path + ".missing", &md5));
    EXPECT_NE(lastLogLine().find("ERROR: CommonUtils::File::CalcFileHash(): Can't open file to calc hash"),
              std::string::npos) << lastLogLine();
    EXPECT_FALSE(F::CalcFilePartHash(path + ".missing", 0, 10, &md5));
    // The same object went through both failed calls, so neither of them fed it anything.
    EXPECT_EQ(md5.getHash(), EmptyDigest);
}
