// Files written with every write and the close checked, the list of what a
// stopping signal removes, and where the program's run-time folder is found.

#include "common/Exception.h"
#include "common/File/OutputFile.h"
#include "common/File/ReplacingFile.h"
#include "common/System/ResourceFolder.h"
#include "common/System/SignalSafeCleanup.h"
#include "TestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
    EXPECT_EQ(readAll(path), "head 42" + block + "tail");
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

TEST(SignalSafeCleanup, RemovesListedFilesAndFoldersOnly) {
    const std::string folder = VytTest::TempDir();
    const std::string file = folder + "/.target.tmp-123456";
    const std::string tree = folder + "/qvtd1";
    const std::string kept = folder + "/kept.txt";
    std::ofstream(file) << "partial";
    fs::create_directories(tree + "/a/b");
    std::ofstream(tree + "/a/b/c.pdf") << "x";
    std::ofstream(tree + "/d.pdf") << "x";
    for (int i = 0; i < 300; ++i)
        std::ofstream(tree + "/many" + std::to_string(i) + ".tmp") << "x";
    std::ofstream(kept) << "kept";

    const int fileSlot = CommonUtils::SignalSafeCleanup::Add(file, false);
    const int treeSlot = CommonUtils::SignalSafeCleanup::Add(tree, true);
    const int keptSlot = CommonUtils::SignalSafeCleanup::Add(kept, false);
    ASSERT_GE(fileSlot, 0);
    ASSERT_GE(treeSlot, 0);
    ASSERT_GE(keptSlot, 0);
    CommonUtils::SignalSafeCleanup::Remove(keptSlot);
    CommonUtils::SignalSafeCleanup::Run();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_TRUE(fs::exists(kept));
    CommonUtils::SignalSafeCleanup::Remove(fileSlot);
    CommonUtils::SignalSafeCleanup::Remove(treeSlot);
}

TEST(SignalSafeCleanup, AReplacingFileIsListedUntilItIsDone) {
    const std::string folder = VytTest::TempDir();
    const std::string target = folder + "/out.pdf";
    for (bool commit : {false, true}) {
        std::string temporary;
        {
            CommonUtils::ReplacingFile file(target);
            temporary = file.GetPath();
            std::ofstream(temporary) << "new";
            if (commit)
                file.Commit();
            else {
                // As a stopping signal would: the temporary file goes.
                CommonUtils::SignalSafeCleanup::Run();
                EXPECT_FALSE(fs::exists(temporary));
            }
        }
        EXPECT_FALSE(fs::exists(temporary));
    }
    // Committed files are off the list.
    CommonUtils::SignalSafeCleanup::Run();
    EXPECT_EQ(readAll(target), "new");
}

TEST(ResourceFolder, FoundBesideTheProgramInTheBuildTreeInstalledThenInTheWorkingFolder) {
    const std::string root = fs::canonical(VytTest::TempDir()).string();
    auto makeResources = [](const std::string& folder) {
        fs::create_directories(folder + "/scripts");
        std::ofstream(folder + "/scripts/JSON.lua") << "return {}";
    };
    makeResources(root + "/beside/bin/resources");
    makeResources(root + "/tree/resources");
    fs::create_directories(root + "/tree/app");
    makeResources(root + "/prefix/share/vytutils");
    fs::create_directories(root + "/prefix/bin");
    makeResources(root + "/work/resources");
    fs::create_directories(root + "/bare/bin");
    fs::create_directories(root + "/elsewhere");
    // A folder without the decoder does not count.
    fs::create_directories(root + "/beside/resources");

    const struct {
        const char* executable;
        const char* working;
        const char* found;
    } cases[] = {
        {"/beside/bin/VytUtils", "/work", "/beside/bin/resources"},
        {"/tree/app/VytUtils", "/work", "/tree/resources"},
        {"/prefix/bin/VytUtils", "/work", "/prefix/share/vytutils"},
        {"/bare/bin/VytUtils", "/work", "/work/resources"},
        {"", "/work", "/work/resources"},
        // Nowhere: the working folder's, for the message that names it.
        {"/bare/bin/VytUtils", "/elsewhere", "/elsewhere/resources"},
    };
    for (const auto& c : cases) {
        const std::string executable = *c.executable ? root + c.executable : std::string();
        EXPECT_EQ(CommonUtils::ResourceFolder::Find(executable, root + c.working), root + c.found)
            << c.executable << " in " << c.working;
    }
}

} // namespace
