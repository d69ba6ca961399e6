// The fatal-signal report, seen from a forked child that installs the
// program's handler and then faults.

#include "app/FatalSignalHandler.h"
#include "app/PosixSystemService.h"
#include "common/Log/Log.h"
#include "common/System/SystemService.h"

#include "TestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>

namespace {

// Deep enough to overflow any stack; the addition after the call keeps the
// recursion from becoming a loop.
__attribute__((noinline)) int overflowStack(volatile char* previous, size_t depth) {
    // Each call takes at least 1 KB of stack, so an 8 MB stack is used up within 8192 calls. The
    // volatile frame has to be kept.
    volatile char frame[1024];
    frame[0] = previous ? static_cast<char>(previous[0] + 1) : 0;
    // An end the recursion has on paper only: the stack runs out long before this depth.
    if (depth == SIZE_MAX)
        return frame[0];
    return overflowStack(frame, depth + 1) + frame[0];
}

__attribute__((noinline)) void writeThroughNull() {
    // The volatile pointer is read at run time, so the store cannot be dropped as a known null
    // write. Staying out of line keeps the function's name in the trace, where a test below looks
    // for it.
    volatile int* volatile nowhere = nullptr;
    *nowhere = 1;
}

// The child starts without a log unless the case sets one up.
void withoutLog() {
    // Runs in the forked child only, so the parent's log stays open. Without a log the report goes
    // to standard error, the one stream EXPECT_EXIT matches.
    CommonUtils::Log::Shutdown();
    FatalSignalHandler::Install();
}

struct SignalCase {
    const char* name;
    int signal;
};

// Test names show the case name, not the bytes.
void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }


class FatalSignalTest : public ::testing::TestWithParam<SignalCase> {};

// ExitedWithCode(1) also rules out death by the signal itself: the handler has to end the process.
TEST_P(FatalSignalTest, IsReportedOnStandardErrorWithoutLog) {
    const SignalCase& c = GetParam();
    std::string report = std::string("Structured Exception ") + c.name + "\n.*0# .*Fatal Exception\n";
    EXPECT_EXIT(
        {
            withoutLog();
            raise(c.signal);
        },
        ::testing::ExitedWithCode(1), report);
}

INSTANTIATE_TEST_SUITE_P(Signals, FatalSignalTest,
                         ::testing::Values(SignalCase{"SIGSEGV", SIGSEGV}, SignalCase{"SIGBUS", SIGBUS},
                                           SignalCase{"SIGFPE", SIGFPE}, SignalCase{"SIGILL", SIGILL},
                                           SignalCase{"SIGABRT", SIGABRT}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) { return std::string(info.param.name); });

TEST(FatalSignal, RealFaultsAreReported) {
    EXPECT_EXIT(
        {
            withoutLog();
            writeThroughNull();
        },
        ::testing::ExitedWithCode(1), "Structured Exception SIGSEGV\n.*writeThroughNull.*Fatal Exception");
    // The handler must exit before abort() gets control back, or the child would die of SIGABRT.
    EXPECT_EXIT(
        {
            withoutLog();
            abort();
        },
        ::testing::ExitedWithCode(1), "Structured Exception SIGABRT\n.*Fatal Exception");
}

// The handler needs a stack of its own here, since the faulting one has no room left for its
// frames.
TEST(FatalSignal, AStackOverflowIsReported) {
    EXPECT_EXIT(
        {
            withoutLog();
            overflowStack(nullptr, 0);
        },
        ::testing::ExitedWithCode(1), "Structured Exception SIGSEGV\n.*overflowStack.*Fatal Exception");
}

TEST(FatalSignal, GoesToTheLogAndRemovesThePerRunFolder) {
    std::string logPath = VytTest::EnsureLog();
    std::string tempBase = VytTest::TempDir();
    // The pattern matches empty output only: with a log open, nothing may reach standard error.
    EXPECT_EXIT(
        {
            static Tovarn::Services::Posix::PosixSystemService service;
            CommonUtils::SystemService::SetProvider(&service);
            CommonUtils::SystemService::SetTempDirectory(tempBase);
            std::ofstream(CommonUtils::SystemService::GetTempDirectory() + "left.txt") << "x";
            LOG_MESSAGE("per-run folder [%s]", CommonUtils::SystemService::GetTempDirectory().c_str());
            FatalSignalHandler::Install();
            writeThroughNull();
        },
        ::testing::ExitedWithCode(1), "^$");

    // The child's memory is gone, so the folder's name comes back through the log file.
    std::ifstream in(logPath);
    std::stringstream text;
    text << in.rdbuf();
    std::string log = text.str();
    size_t start = log.find("per-run folder [");
    ASSERT_NE(start, std::string::npos) << log;
    // 16 is the length of "per-run folder [".
    start += 16;
    std::string folder = log.substr(start, log.find(']', start) - start);
    EXPECT_EQ(folder.rfind(tempBase + "/qvtd", 0), 0u) << folder;
    // The folder held left.txt, so the clean-up has to remove a folder that is not empty.
    EXPECT_FALSE(boost::filesystem::exists(folder)) << folder;
    EXPECT_NE(log.find("ERROR: filterException(): Structured Exception SIGSEGV"), std::string::npos) << log;
    EXPECT_NE(log.find("INFO: 0# "), std::string::npos) << log;
    EXPECT_NE(log.find("ERROR: main(): Fatal Exception"), std::string::npos) << log;
}

} // namespace
