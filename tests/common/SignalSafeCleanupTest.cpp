// The list of what a stopping signal removes: a save's temporary file, the
// per-run folder.

#include "common/File/ReplacingFile.h"
#include "common/System/SignalSafeCleanup.h"
#include "TestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

// Lists a file, a folder tree and a second file, then takes the second file off again. Run must
// delete the first two, the tree with all its contents, and leave the third alone.
TEST(SignalSafeCleanup, RemovesListedFilesAndFoldersOnly) {
    const std::string folder = VytTest::TempDir();
    const std::string file = folder + "/.target.tmp-123456";
    const std::string tree = folder + "/qvtd1";
    const std::string kept = folder + "/kept.txt";
    std::ofstream(file) << "partial";
    fs::create_directories(tree + "/a/b");
    std::ofstream(tree + "/a/b/c.pdf") << "x";
    std::ofstream(tree + "/d.pdf") << "x";
    // Many entries in one folder make Run delete its way through a long listing.
    for (int i = 0; i < 300; ++i)
        std::ofstream(tree + "/many" + std::to_string(i) + ".tmp") << "x";
    std::ofstream(kept) << "kept";

    // The second argument tells a folder, removed with its contents, from a single file.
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
    // The slots are given back after Run too, so these paths do not stay listed when a later test
    // in this process calls Run.
    CommonUtils::SignalSafeCleanup::Remove(fileSlot);
    CommonUtils::SignalSafeCleanup::Remove(treeSlot);
}

// In the first round Run deletes the temporary file while the ReplacingFile still lives, so its
// destructor must cope with the file being gone.
TEST(SignalSafeCleanup, AReplacingFileIsListedUntilItIsDone) {
    const std::string folder = VytTest::TempDir();
    const std::string target = folder + "/out.pdf";
    for (bool commit : {false, true}) {
        std::string temporary;
        {
            // The inner scope ends the object's life before the check that no temporary file is
            // left.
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
    // Only the committing round creates the target, and the Run before this line must not remove
    // it.
    EXPECT_EQ(VytTest::ReadFile(target), "new");
}

} // namespace
