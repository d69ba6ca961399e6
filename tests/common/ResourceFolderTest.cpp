// Where the program's run-time folder is found.

#include "common/System/ResourceFolder.h"
#include "TestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

namespace fs = boost::filesystem;

// Each case pairs a program path with a working folder. The places are resources beside the
// program, resources one level up, share/vytutils one level up, and last resources in the working
// folder.
TEST(ResourceFolder, FoundBesideTheProgramInTheBuildTreeInstalledThenInTheWorkingFolder) {
    // With links resolved in the root, the expected paths compare equal as plain text even if Find
    // resolves links itself.
    const std::string root = fs::canonical(VytTest::TempDir()).string();
    // The script file is what makes a folder count, so each real candidate gets one.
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
        // An empty program path must stay empty; with the root put before it, it would name an
        // existing folder.
        const std::string executable = *c.executable ? root + c.executable : std::string();
        EXPECT_EQ(CommonUtils::ResourceFolder::Find(executable, root + c.working), root + c.found)
            << c.executable << " in " << c.working;
    }
}

} // namespace
