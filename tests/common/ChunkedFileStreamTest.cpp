// A C stream whose writes reach the kernel in chunks: every byte arrives,
// seeking back works as coders need it, and a write the kernel takes short
// fails the stream.

#include "common/File/ChunkedFileStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Run in a child: writes three chunks under a file size limit of `limit`
// bytes and exits 0 when the close reports the failure.
void writePastASizeLimit(const std::string& path, size_t limit) {
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit size = {limit, limit};
    if (::setrlimit(RLIMIT_FSIZE, &size) != 0)
        std::_Exit(2);
    CommonUtils::ChunkedFileStream stream;
    std::FILE* file = stream.Open(path);
    if (!file)
        std::_Exit(3);
    const std::string block(3 * CommonUtils::ChunkedFileStream::ChunkSize, 'x');
    std::fwrite(block.data(), 1, block.size(), file);
    std::_Exit(stream.Close() ? 4 : 0);
}

TEST(ChunkedFileStream, WritesEveryByteAndSeeksBackToOverwrite) {
    const std::string path = VytTest::TempDir() + "/chunked.bin";
    std::ofstream(path) << "old content that is longer than nothing";
    CommonUtils::ChunkedFileStream stream;
    std::FILE* file = stream.Open(path);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(stream.Get(), file);
    // A header to be filled in later, a block of several chunks in one write
    // (the C library hands it past its buffer), then a small tail.
    std::string block(3 * CommonUtils::ChunkedFileStream::ChunkSize + 12345, 'x');
    for (size_t i = 0; i < block.size(); i += 4099)
        block[i] = static_cast<char>('a' + i % 26);
    ASSERT_EQ(std::fwrite("????", 1, 4, file), 4u);
    ASSERT_EQ(std::fwrite(block.data(), 1, block.size(), file), block.size());
    ASSERT_EQ(std::fputs("tail", file), 1);
    ASSERT_EQ(std::fseek(file, 0, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite("HEAD", 1, 4, file), 4u);
    ASSERT_EQ(std::fseek(file, 0, SEEK_END), 0);
    EXPECT_EQ(std::ftell(file), static_cast<long>(4 + block.size() + 4));
    EXPECT_TRUE(stream.Close());
    EXPECT_EQ(stream.Get(), nullptr);
    EXPECT_EQ(VytTest::ReadFile(path), "HEAD" + block + "tail");
    // Closing twice reports nothing written the second time.
    EXPECT_FALSE(stream.Close());
}

TEST(ChunkedFileStream, AFileThatCannotBeCreatedGivesNoStream) {
    CommonUtils::ChunkedFileStream stream;
    errno = 0;
    EXPECT_EQ(stream.Open(VytTest::TempDir() + "/missing/chunked.bin"), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(stream.Close());
}

TEST(ChunkedFileStream, RefusedAndShortWritesFailTheClose) {
    {
        // /dev/full takes the open and refuses every write.
        CommonUtils::ChunkedFileStream stream;
        std::FILE* file = stream.Open("/dev/full");
        ASSERT_NE(file, nullptr);
        const std::string block(100000, 'x');
        std::fwrite(block.data(), 1, block.size(), file);
        EXPECT_FALSE(stream.Close());
    }
    // Under a file size limit the kernel takes the chunk that crosses it
    // short; the stream must not take that for success. The limit is the
    // process's, so the writing happens in a child.
    const std::string path = VytTest::TempDir() + "/limited.bin";
    const size_t limit = CommonUtils::ChunkedFileStream::ChunkSize + 1000;
    EXPECT_EXIT(writePastASizeLimit(path, limit), ::testing::ExitedWithCode(0), "");
    // What the kernel took is there, up to the limit.
    EXPECT_EQ(VytTest::ReadFile(path).size(), limit);
}

} // namespace
