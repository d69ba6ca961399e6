/*
 * Checks the layout of log lines, that the first Init wins, and what happens without an open log,
 * at a change of day and when the file cannot grow. Tests in this process share the log from
 * EnsureLog and read it back from disk. Tests that close the log or set up another do so in the
 * child process of EXPECT_EXIT, which answers through its exit code and the files it leaves for
 * the parent to read.
 */
#include "common/Log/Log.h"

#include "common/Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <ctime>
#include <iterator>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <csignal>
#include <sys/resource.h>
#include <utime.h>
#include <vector>

using CommonUtils::Log;

namespace LogProbe {

// The line is taken on the same source line as the macro, so the returned number is the one the
// log must show. The argument "100%d" has to come out unchanged.
int errorWithValue(int value) {
    int line = __LINE__; LOG_ERROR("value %d of %s", value, "100%d");
    return line;
}

int warning() {
    int line = __LINE__; LOG_WARNING("careful");
    return line;
}

// LOG_TRACE lines carry the INFO label, like those of LOG_MESSAGE, but also name function and
// place.
int trace() {
    int line = __LINE__; LOG_TRACE("Cmd line: [%s]", "gs -q");
    return line;
}

} // namespace LogProbe

namespace {

// Opens the file anew, so while the log is still open a line is found only if the log has already
// flushed it.
std::vector<std::string> readLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// An empty log gives an empty string, which fails the caller's pattern; back() on an empty vector
// would be undefined.
std::string lastLine() {
    std::vector<std::string> lines = readLines(VytTest::EnsureLog());
    return lines.empty() ? std::string() : lines.back();
}

// A missing file reads as an empty string, so it shows up as a failed comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Matches a start such as "12:34:56.789 - ".
const char TimePrefix[] = R"(^\d\d:\d\d:\d\d\.\d\d\d - )";
const char ThisFile[] = "tests/common/LogTest.cpp";

} // namespace

TEST(Log, LineLayout) {
    VytTest::EnsureLog();
    // The expected texts are pieces of a regular expression, hence the escaped brackets. The blank
    // at their end separates the message from the line number.
    struct Case { std::function<int()> log; std::string expected; } cases[] = {
        {[] { return LogProbe::errorWithValue(7); }, "ERROR: LogProbe::errorWithValue\\(\\): value 7 of 100%d "},
        {LogProbe::warning, "WARN: LogProbe::warning\\(\\): careful "},
        {LogProbe::trace, "INFO: LogProbe::trace\\(\\): Cmd line: \\[gs -q\\] "},
    };
    for (const Case& c : cases) {
        // The pattern can be completed only after the call, since the probe returns the line it
        // logged from. If that were 27, the log line would end in "27:tests/common/LogTest.cpp".
        int line = c.log();
        std::string pattern = TimePrefix + c.expected + std::to_string(line) + ":" + ThisFile + "$";
        EXPECT_TRUE(std::regex_search(lastLine(), std::regex(pattern))) << lastLine() << "\n  vs " << pattern;
    }
    // LOG_MESSAGE writes neither function nor place, so the line ends right after the text.
    LOG_MESSAGE("%i plates", 4);
    EXPECT_TRUE(std::regex_search(lastLine(), std::regex(std::string(TimePrefix) + "INFO: 4 plates$"))) << lastLine();
}

TEST(Log, NullFormatKeepsLocation) {
    VytTest::EnsureLog();
    // A null format counts as an empty message. The two blanks in the pattern are the one after
    // the colon and the one before the line number.
    Log::Error("src/x.cpp", 12, "f", static_cast<const char*>(nullptr));
    EXPECT_TRUE(std::regex_search(lastLine(), std::regex(std::string(TimePrefix) + "ERROR: f\\(\\):  12:src/x.cpp$")))
        << lastLine();
}

TEST(Log, SecondInitKeepsTheFirstFile) {
    std::string first = VytTest::EnsureLog();
    std::string other = VytTest::TempDir();
    // The second call neither redirects the log nor creates its file.
    Log::Init(other, "other.log");
    LOG_MESSAGE("after second init");
    EXPECT_NE(readFile(first).find("after second init"), std::string::npos);
    EXPECT_FALSE(boost::filesystem::exists(other + "/other.log"));
}

// The death-test child is a fork of this process: it may close the log of
// the parent's copy and set up its own without touching the parent.
TEST(LogDeathTest, CallsBeforeInitRaise) {
    const std::function<void()> calls[] = {
        [] { LOG_ERROR("x"); }, [] { LOG_WARNING("x"); }, [] { LOG_TRACE("x"); }, [] { LOG_MESSAGE("x"); },
    };
    for (const auto& call : calls) {
        // The child exits with 0 only for the expected exception; a call that returns normally
        // reaches _Exit(1). _Exit skips exit handlers and static destructors, which the child has
        // inherited from the parent.
        EXPECT_EXIT(
            {
                Log::Shutdown();
                try {
                    call();
                } catch (CommonUtils::Exception& e) {
                    if (e.getMessageUtf8() == "Null log instance" && e.getFrames().empty())
                        std::_Exit(0);
                }
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST(LogDeathTest, FileOfAnEarlierDayGetsItsDate) {
    std::string dir = VytTest::TempDir();
    std::string path = dir + "/day.log";
    std::time_t earlier = std::time(nullptr) - 3 * 24 * 3600;
    std::tm local{};
    localtime_r(&earlier, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    // Access and modification time, both three days back.
    utimbuf times{earlier, earlier};

    // The order matters: writing sets the modification time to now, so utime has to come after the
    // write, and before Init, which judges the file's day.
    EXPECT_EXIT(
        {
            Log::Shutdown();
            std::ofstream(path) << "line of an earlier day\n";
            utime(path.c_str(), &times);
            Log::Init(dir, "day.log");
            LOG_MESSAGE("line of today");
            Log::Shutdown();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");

    // The old file is renamed by appending its own date, not today's, as in day.log.2024-05-07.
    std::string dated = readFile(path + "." + date);
    std::string current = readFile(path);
    EXPECT_EQ(dated, "line of an earlier day\n");
    EXPECT_EQ(current.find("earlier"), std::string::npos) << current;
    EXPECT_NE(current.find("INFO: line of today"), std::string::npos) << current;
}

TEST(LogDeathTest, FileOfTodayIsContinued) {
    std::string dir = VytTest::TempDir();
    std::string path = dir + "/today.log";
    EXPECT_EXIT(
        {
            Log::Shutdown();
            std::ofstream(path) << "earlier line of today\n";
            Log::Init(dir, "today.log");
            LOG_MESSAGE("later line");
            Log::Shutdown();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::vector<std::string> lines = readLines(path);
    // Exactly two lines also means that Init and Shutdown write none of their own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "earlier line of today");
    EXPECT_NE(lines[1].find("later line"), std::string::npos);
    // Nothing was rolled over.
    EXPECT_EQ(std::distance(boost::filesystem::directory_iterator(dir), boost::filesystem::directory_iterator()), 1);
}

// A log that can no longer grow (file-size limit, full disk) must not end the
// job it describes.
TEST(LogDeathTest, UnwritableLogDoesNotEndTheRun) {
    std::string dir = VytTest::TempDir();
    // By default SIGXFSZ ends the process; ignored, it lets the write fail with an error instead.
    // The first line already exceeds 64 bytes. The limit holds for the whole process and its
    // lowered maximum may not be raisable again, so it is set only in the child.
    EXPECT_EXIT(
        {
            Log::Shutdown();
            Log::Init(dir, "full.log");
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            limit.rlim_cur = limit.rlim_max = 64;
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                // Every kind of log call meets the full file, and an exception from one of these
                // 400 calls turns into exit code 1.
                for (int i = 0; i < 100; ++i) {
                    LOG_ERROR("line %d of a log that is full", i);
                    LOG_WARNING("warning %d", i);
                    LOG_TRACE("trace %d", i);
                    LOG_MESSAGE("message %d", i);
                }
            } catch (...) {
                std::_Exit(1);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
