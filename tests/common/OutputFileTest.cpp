// Files written with every write and the close checked.

#include "common/Exception.h"
#include "common/File/OutputFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

template <class F>
std::string messageOf(F&& action) {
    try {
        action();
    } catch (const CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "no exception";
}

TEST(OutputFile, WritesThroughAStreamAndBlocksAndCountsThePosition) {
    const std::string path = VytTest::TempDir() + "/out.bin";
    std::ofstream(path) << "old content that is longer";
    CommonUtils::OutputFile file(path);
    std::ostream stream(&file);
    EXPECT_EQ(stream.tellp(), 0);
    stream << "head " << 42;
    EXPECT_EQ(stream.tellp(), 7);
    // More than the buffer holds, in one block.
    const std::string block(200000, 'x');
    EXPECT_TRUE(file.Write(block.data(), block.size()));
    stream << "tail";
    EXPECT_EQ(stream.tellp(), static_cast<std::streamoff>(7 + block.size() + 4));
    file.Close();
    EXPECT_EQ(VytTest::ReadFile(path), "head 42" + block + "tail");
    EXPECT_FALSE(file.Failed());
}

TEST(OutputFile, FailuresCarryThePathAndTheSystemsReason) {
    const std::string missing = VytTest::TempDir() + "/missing/out.bin";
    EXPECT_EQ(messageOf([&] { CommonUtils::OutputFile file(missing); }),
              "Can't open file '" + missing + "' for writing: No such file or directory");

    // /dev/full takes the open and refuses every write.
    CommonUtils::OutputFile full("/dev/full");
    std::ostream stream(&full);
    stream << std::string(100000, 'x');
    EXPECT_TRUE(stream.fail());
    EXPECT_TRUE(full.Failed());
    EXPECT_FALSE(full.Write("more", 4));
    EXPECT_EQ(messageOf([&] { full.Close(); }), "Can't write file '/dev/full': No space left on device");

    // A failure that only the last flush meets is reported by Close.
    CommonUtils::OutputFile late("/dev/full");
    EXPECT_TRUE(late.Write("abc", 3));
    EXPECT_EQ(messageOf([&] { late.Close(); }), "Can't write file '/dev/full': No space left on device");
}

} // namespace
