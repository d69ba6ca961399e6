/*
 * Drives the static SystemService calls through a fake provider whose process id, thread id, ticks
 * and environment the tests set and read, while the temporary folders are made on the real disk.
 * The service keeps its state between tests, so the fixture installs the fake before each one and
 * removes the folders and clears the path after it. With the process id fixed at 812, the per-run
 * folder is "qvtd812" below the chosen base.
 */
#include "common/System/SystemService.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "FakeSystemService.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>

using CommonUtils::SystemService;
namespace fs = boost::filesystem;

namespace {

class SystemServiceStatic : public ::testing::Test {
protected:
    void SetUp() override {
        // The fixture only borrows the fake: it keeps the address and never deletes it.
        fake = &VytTest::FakeSystemService::Install();
        fake->pid = 812;
        fake->tid = 0x2a;
        VytTest::EnsureLog();
    }
    void TearDown() override {
        // Folders go first, then the path is emptied, so that the next test doesn't start with
        // this one's directory.
        SystemService::CleanMyTmpDirectory(true);
        SystemService::SetTempDirectory("");
    }
    VytTest::FakeSystemService* fake = nullptr;
};

// Turns the expected exception into its text. The marker returned otherwise matches no expected
// message, so a call that fails to throw shows up in the comparison.
std::string messageOf(const std::function<void()>& call) {
    try {
        call();
    } catch (CommonUtils::Exception& e) {
        return e.getMessageUtf8();
    }
    return "(nothing thrown)";
}

} // namespace

TEST_F(SystemServiceStatic, UniqueNames) {
    fake->pid = 0x1f4;
    // The first name must carry this tick itself, which holds only if the tick lies beyond the
    // counter that earlier calls in the process left behind.
    uint32_t tick = fake->FreshTicks();
    auto expected = [](uint32_t counter) { return CommonUtils::String::Format("1f4_2a_%x", counter); };
    EXPECT_EQ(SystemService::GetUniqueName(), expected(tick));
    // Within the same tick the counter still moves on.
    EXPECT_EQ(SystemService::GetUniqueName(), expected(tick + 1));
    EXPECT_EQ(SystemService::GetUniqueName(), expected(tick + 2));
    // A later tick takes over; an earlier one never moves the counter back.
    fake->ticks = tick + 0x100;
    EXPECT_EQ(SystemService::GetUniqueName(), expected(tick + 0x100));
    fake->ticks = tick + 5;
    // The counter is the larger of the tick and the last value plus one: after tick + 0x100, a
    // clock back at tick + 5 still gives tick + 0x101.
    EXPECT_EQ(SystemService::GetUniqueName(), expected(tick + 0x101));
}

TEST_F(SystemServiceStatic, ProviderBackedCallsNeedAProvider) {
    // Ends with the test body, before TearDown calls SetTempDirectory again.
    VytTest::NoProvider none;
    const std::function<void()> calls[] = {
        [] { SystemService::GetUniqueName(); },
        [] { SystemService::GetTickCount(); },
        [] { SystemService::GetLastError(); },
        [] { SystemService::OpenFile("x", "rb"); },
        [] { SystemService::ExecProcess("x", {"x"}); },
        [] { SystemService::SetTempDirectory("."); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(messageOf(call), "Null system service provider");
    // Cleanup runs from scope-exit actions and never throws.
    EXPECT_NO_THROW(SystemService::CleanMyTmpDirectory(true));
    EXPECT_NO_THROW(SystemService::CleanMyTmpDirectory(false));
}

TEST_F(SystemServiceStatic, BinDirectoryGetsOneSeparator) {
    // A slash or a backslash at the end counts as a separator. An empty path stays empty, since
    // "/" would name the root.
    struct Case { const char* given; const char* stored; } cases[] = {
        {"", ""}, {"/opt/vyt", "/opt/vyt/"}, {"/opt/vyt/", "/opt/vyt/"}, {"C:\\vyt\\", "C:\\vyt\\"},
    };
    for (const Case& c : cases) {
        SystemService::SetBinDirectory(c.given);
        EXPECT_EQ(SystemService::GetBinDirectory(), c.stored);
    }
    // TearDown doesn't reset the bin directory, so the test does it here.
    SystemService::SetBinDirectory("");
}

TEST_F(SystemServiceStatic, PerRunFolderIsMadeExportedAndRemoved) {
    std::string base = VytTest::TempDir();
    // Compared as a difference, so exports from before this call don't matter.
    int exports = fake->exportCount;
    SystemService::SetTempDirectory(base);
    std::string folder = base + "/qvtd812";
    EXPECT_EQ(SystemService::GetTempDirectory(), folder + "/");
    EXPECT_TRUE(fs::is_directory(folder));
    // One export covers the three variables checked below.
    EXPECT_EQ(fake->exportCount, exports + 1);
    for (const char* name : {"TMP", "TEMP", "MAGICK_TMPDIR"})
        EXPECT_EQ(fake->environment[name], folder + "/") << name;

    // Emptying keeps the folder.
    fs::create_directories(folder + "/sub/deeper");
    // The temporary stream closes at the semicolon, so the file is complete before the cleanup
    // starts.
    std::ofstream(folder + "/a.tmp") << "x";
    SystemService::CleanMyTmpDirectory(false);
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));

    std::ofstream(folder + "/b.tmp") << "x";
    SystemService::CleanMyTmpDirectory(true);
    EXPECT_FALSE(fs::exists(folder));
    // Only the per-run folder goes; the base belongs to the caller.
    EXPECT_TRUE(fs::is_directory(base));
    // A second cleanup, with the folder gone, is quiet.
    EXPECT_NO_THROW(SystemService::CleanMyTmpDirectory(true));
    EXPECT_NO_THROW(SystemService::CleanMyTmpDirectory(false));
}

TEST_F(SystemServiceStatic, WorkingDirectoryAsBase) {
    fs::path previous = fs::current_path();
    fs::current_path(VytTest::TempDir());
    SystemService::SetTempDirectory(".");
    EXPECT_EQ(SystemService::GetTempDirectory(), "./qvtd812/");
    EXPECT_EQ(fake->environment["TMP"], "./qvtd812/");
    // Made absolute while the base is still the working directory; after the change back, the same
    // relative name would point elsewhere.
    fs::path folder = fs::absolute("qvtd812");
    EXPECT_TRUE(fs::is_directory(folder));
    // Cleanup finds the folder after a change of the working directory too.
    fs::current_path(previous);
    SystemService::CleanMyTmpDirectory(true);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SystemServiceStatic, BackslashEndedDirectoryGetsNoSeparator) {
    // On Linux a backslash is part of the name: the folder lands inside "x\".
    std::string base = VytTest::TempDir() + "/x\\";
    // The test doesn't create "x\" itself, so the service has to make the missing parent along
    // with the folder.
    SystemService::SetTempDirectory(base);
    EXPECT_EQ(SystemService::GetTempDirectory(), base + "qvtd812/");
    EXPECT_TRUE(fs::is_directory(base + "qvtd812"));
}

TEST_F(SystemServiceStatic, EmptyDirectoryMakesAndExportsNothing) {
    int exports = fake->exportCount;
    SystemService::SetTempDirectory("");
    EXPECT_EQ(SystemService::GetTempDirectory(), "");
    EXPECT_EQ(fake->exportCount, exports);
    EXPECT_NO_THROW(SystemService::CleanMyTmpDirectory(true));
}

TEST_F(SystemServiceStatic, CleanupLeavesFoldersItDidNotMake) {
    // A folder of the same name that was there before belongs to someone else.
    std::string base = VytTest::TempDir();
    std::string folder = base + "/qvtd812";
    // Made before the service sees the base. The service still uses the folder as its temporary
    // directory, but neither kind of cleanup may touch what is in it.
    fs::create_directories(folder);
    std::ofstream(folder + "/keep.txt") << "x";
    SystemService::SetTempDirectory(base);
    EXPECT_EQ(SystemService::GetTempDirectory(), folder + "/");
    SystemService::CleanMyTmpDirectory(false);
    SystemService::CleanMyTmpDirectory(true);
    EXPECT_TRUE(fs::exists(folder + "/keep.txt"));

    // With no per-run folder set, cleanup removes nothing.
    SystemService::SetTempDirectory("");
    SystemService::CleanMyTmpDirectory(true);
    EXPECT_TRUE(fs::exists(folder + "/keep.txt"));
}

TEST_F(SystemServiceStatic, CleanupRemovesEveryFolderMadeInThisRun) {
    std::string first = VytTest::TempDir(), second = VytTest::TempDir();
    SystemService::SetTempDirectory(first);
    SystemService::SetTempDirectory(second);
    // The second call finds the folder already there. It was made in this run, though, so it must
    // still count as the service's own and be removed below.
    SystemService::SetTempDirectory(second);
    EXPECT_EQ(SystemService::GetTempDirectory(), second + "/qvtd812/");
    SystemService::CleanMyTmpDirectory(true);
    EXPECT_FALSE(fs::exists(first + "/qvtd812"));
    EXPECT_FALSE(fs::exists(second + "/qvtd812"));
}
