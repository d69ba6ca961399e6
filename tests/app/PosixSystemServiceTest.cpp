/*
 * Exercises the POSIX process runner against real children: small shell scripts and renamed copies
 * of sleep, not mocks. Before each test the fixture installs a shared service instance as the
 * SystemService provider, so tests can reach it through the static SystemService calls or straight
 * through the provider's Impl methods. Evidence comes back by exit code, by a file the script
 * writes, and by the text the log gained. Tests that read the log call newLogText once before the
 * action to drop older lines and again afterwards to get the new ones. Changes to signal handling
 * are undone before the results are checked.
 */
#include "app/PosixSystemService.h"

#include "common/Exception.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using CommonUtils::SystemService;
using Tovarn::Services::Posix::PosixSystemService;
namespace fs = boost::filesystem;

namespace {

class PosixService : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so the registered pointer stays valid between tests; the fixture object itself
        // is built anew for each test.
        static PosixSystemService service;
        SystemService::SetProvider(&service);
        provider = &service;
        logPath = VytTest::EnsureLog();
    }

    std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Lines the log got since the last call.
    std::string newLogText() {
        // Reads the whole log again and cuts off the part already returned. A new fixture starts
        // with seen at 0, so its first call also returns what earlier tests logged. The min keeps
        // substr from throwing if the log has shrunk: with seen 500 and a size of 200 it starts at
        // 200 and gives an empty string.
        std::string all = readFile(logPath);
        std::string added = all.substr(std::min(seen, all.size()));
        seen = all.size();
        return added;
    }

    // Runs a shell script as the child; $0 is an output file for the script.
    int runScript(const std::string& script, const std::string& output, std::vector<std::string> args = {}) {
        // With sh -c, the first word after the script becomes $0 and the rest become $1 onwards.
        // So output doesn't count in "$@" or $#, and args arrive as the script's own parameters.
        std::vector<std::string> argv = {"sh", "-c", script, output};
        argv.insert(argv.end(), args.begin(), args.end());
        return SystemService::ExecProcess("/bin/sh", argv);
    }

    // A copy of sleep under another name, so that a search by name finds ours.
    std::string sleepProbe(const std::string& name) {
        std::string path = VytTest::TempDir() + "/" + name;
        // The copy's file name is what the kernel reports as the process name after exec.
        // copy_file throws if the target already exists, so a name can be used once per folder.
        fs::copy_file("/bin/sleep", path);
        return path;
    }

    PosixSystemService* provider = nullptr;
    std::string logPath;
    size_t seen = 0;
};

// Each part must end in NUL; text after the last one is dropped. Empty parts are kept, so
// "a\0\0b\0" gives "a", "" and "b", which lets an empty argument be checked.
std::vector<std::string> splitNul(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
        parts.push_back(text.substr(start, end - start));
    return parts;
}

// Blocks until the child ends and returns the raw wait status, to be decoded with WIFSIGNALED and
// WTERMSIG. Until this runs, an ended child stays a zombie and its pid still exists.
int reap(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

} // namespace

TEST_F(PosixService, ArgumentsArriveUnchanged) {
    std::string out = VytTest::TempDir() + "/args";
    // Quotes, a variable, a backslash, an empty string, a glob, a command separator, a tab and
    // UTF-8 bytes: each would be altered, split or lost if the arguments were joined and parsed
    // again by a shell.
    std::vector<std::string> args = {
        "C:/My Files/a.eps", "say \"hi\"", "\"", "it's", "$HOME", "back\\slash", "", "*", "; rm -rf x", "tab\there",
        "-sOutputFile=\"/t/o.pdf\" -dNOSAFER", "\xE5\x9B\xBE \xE7\x89\x87.eps",
    };
    newLogText();
    // An argument can't contain NUL, so ending each with one keeps the boundaries clear even for
    // values with spaces or tabs.
    EXPECT_EQ(runScript("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$0\"", out, args), 0);
    EXPECT_EQ(splitNul(readFile(out)), args);
    std::string log = newLogText();
    EXPECT_NE(log.find("INFO: Tovarn::Services::Posix::PosixSystemService::startProcess(): Cmd line: [/bin/sh -c "),
              std::string::npos) << log;
    EXPECT_NE(log.find("Exit code 0"), std::string::npos) << log;
}

TEST_F(PosixService, ProgramNameIsNotPassedOn) {
    // args[0] names the program; only the elements after it are arguments.
    struct Case { std::vector<std::string> args; int expected; } cases[] = {
        {{"sh", "-c", "exit $#"}, 0},
        {{"sh", "-c", "exit $#", "zero", "one", "two"}, 2},
        {{"anything", "-c", "exit 5"}, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SystemService::ExecProcess("/bin/sh", c.args), c.expected);
    // A program without a folder is looked up on the PATH.
    EXPECT_EQ(SystemService::ExecProcess("sh", {"sh", "-c", "exit 4"}), 4);
}

TEST_F(PosixService, ExitCodes) {
    // Death by a signal is returned the way a shell reports it, 128 plus the signal number: 143
    // for SIGTERM and 137 for SIGKILL. The log line tells such a death from a plain exit with the
    // same number.
    struct Case { const char* script; int expected; const char* logged; } cases[] = {
        {"exit 0", 0, "Exit code 0"},
        {"exit 3", 3, "Exit code 3"},
        {"exit 255", 255, "Exit code 255"},
        {"kill -TERM $$", 128 + SIGTERM, "ended by signal 15"},
        {"kill -KILL $$", 128 + SIGKILL, "ended by signal 9"},
    };
    for (const Case& c : cases) {
        newLogText();
        EXPECT_EQ(runScript(c.script, "-"), c.expected) << c.script;
        EXPECT_NE(newLogText().find(c.logged), std::string::npos) << c.script;
    }
}

TEST_F(PosixService, UnreadableExitStatusIsAFailure) {
    // With SIGCHLD ignored the kernel reaps the child itself, so waitpid
    // cannot read its status.
    struct sigaction ignore {}, previous {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGCHLD, &ignore, &previous);
    newLogText();
    int code = runScript("exit 0", "-");
    // Restored before the checks, since later tests need to read the status of their own children.
    sigaction(SIGCHLD, &previous, nullptr);
    EXPECT_EQ(code, -1);
    std::string log = newLogText();
    EXPECT_NE(log.find("ERROR: "), std::string::npos) << log;
    EXPECT_NE(log.find("Exit code -1"), std::string::npos) << log;
}

TEST_F(PosixService, ChildStartsWithDefaultSignals) {
    // What this process ignores or blocks, the child does not.
    struct sigaction ignore {}, previous {};
    // Both an ignored signal and a blocked one are inherited through fork and exec. Unless the
    // service resets them in the child, the shell survives its own kill, reaches exit 0 and the
    // code is 0 instead of 128 plus the signal.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGTERM, &ignore, &previous);
    sigset_t blocked, before;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    sigprocmask(SIG_BLOCK, &blocked, &before);
    int terminated = runScript("kill -TERM $$; exit 0", "-");
    int interrupted = runScript("kill -USR1 $$; exit 0", "-");
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(terminated, 128 + SIGTERM);
    EXPECT_EQ(interrupted, 128 + SIGUSR1);
}

TEST_F(PosixService, ProgramsThatCannotStart) {
    // A new ofstream file gets no execute permission, so this one exists but can't be run. The
    // other two cases are a missing absolute path and a bare name absent from the PATH.
    std::string notExecutable = VytTest::TempDir() + "/plain.txt";
    std::ofstream(notExecutable) << "text";
    const char* programs[] = {"/nonexistent/gs", "vyt-no-such-program", notExecutable.c_str()};
    for (const char* program : programs) {
        newLogText();
        try {
            SystemService::ExecProcess(program, {"x"});
            ADD_FAILURE() << program << " started";
        } catch (CommonUtils::Exception& e) {
            EXPECT_EQ(e.getMessageUtf8(), "Can't create process") << program;
            EXPECT_FALSE(e.getFrames().empty());
        }
        EXPECT_NE(newLogText().find("ERROR: Tovarn::Services::Posix::PosixSystemService::startProcess(): "
                                    "Can't create process. Error "),
                  std::string::npos) << program;
        // Spawning without waiting must report the same failures by exception too, not by
        // returning some pid.
        EXPECT_THROW(provider->SpawnProcessImpl(program, {"x"}), CommonUtils::Exception);
    }
}

TEST_F(PosixService, ChildSeesThePerRunTempFolder) {
    std::string base = VytTest::TempDir();
    SystemService::SetTempDirectory(base);
    // The process id is part of the folder name, so concurrent runs sharing a base don't collide:
    // pid 4242 gives base/qvtd4242/.
    std::string folder = base + "/qvtd" + std::to_string(getpid()) + "/";
    EXPECT_EQ(SystemService::GetTempDirectory(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
    for (const char* name : {"TMP", "TEMP", "MAGICK_TMPDIR"})
        EXPECT_EQ(provider->GetEnvironmentVariableImpl(name), folder) << name;

    std::string out = VytTest::TempDir() + "/env";
    // The variables were checked in this process above; here the child prints its own copies,
    // which shows that they are inherited.
    ASSERT_EQ(runScript("printf '%s\\n' \"$TMP\" \"$TEMP\" \"$MAGICK_TMPDIR\" > \"$0\"", out), 0);
    EXPECT_EQ(readFile(out), folder + "\n" + folder + "\n" + folder + "\n");

    SystemService::CleanMyTmpDirectory(true);
    EXPECT_FALSE(fs::exists(folder));
    SystemService::SetTempDirectory("");
}

TEST_F(PosixService, FindKillAndMeasureProcesses) {
    // The kernel keeps 15 characters of a name; longer ones are matched
    // through the command line.
    for (std::string name : {"vytprobe", "vyt-long-probe-name"}) {
        std::string program = sleepProbe(name);
        // The spawn returns while the child runs. The 30 seconds bound its life if the test stops
        // early.
        pid_t pid = static_cast<pid_t>(provider->SpawnProcessImpl(program, {name, "30"}));
        ASSERT_GT(pid, 0);
        uint32_t found = 0;
        // Searching in upper case shows that the match ignores case. The second name has 19
        // characters, so the kernel's short form is "vyt-long-probe-" and can't match in full.
        std::string upper = name;
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The child may still be inside exec when the spawn returns: wait
        // until the kernel shows its new name.
        bool seen = false;
        // Up to 1000 tries with 2 ms pauses, about two seconds of sleep in all. This seen is a
        // local that hides the fixture's log offset, which stays untouched.
        for (int attempt = 0; attempt < 1000 && !seen; ++attempt) {
            seen = provider->FindProcessByNameImpl(upper, found);
            if (!seen)
                usleep(2000);
        }
        EXPECT_TRUE(seen) << name;
        EXPECT_EQ(found, static_cast<uint32_t>(pid)) << name;

        std::pair<uint32_t, uint32_t> info{0, 0};
        EXPECT_TRUE(provider->GetProcessInfoImpl(static_cast<uint32_t>(pid), info));
        EXPECT_GT(info.first, 0u);

        provider->KillProcessImpl(static_cast<uint32_t>(pid));
        // Must follow the kill, or it would wait for sleep to finish. Checking for SIGKILL proves
        // that the kill ended the process and not its own timeout.
        int status = reap(pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name;
    }
    uint32_t found = 0;
    EXPECT_FALSE(provider->FindProcessByNameImpl("vyt-nothing-runs-by-this-name", found));

    // A process that is gone: logged, not thrown.
    pid_t gone = static_cast<pid_t>(provider->SpawnProcessImpl("/bin/sh", {"sh", "-c", "exit 0"}));
    // Needed for the pid to be really gone: an unreaped zombie still accepts a signal, so the kill
    // below would succeed and log no error.
    reap(gone);
    newLogText();
    EXPECT_NO_THROW(provider->KillProcessImpl(static_cast<uint32_t>(gone)));
    std::pair<uint32_t, uint32_t> info{7, 7};
    EXPECT_FALSE(provider->GetProcessInfoImpl(static_cast<uint32_t>(gone), info));
    std::string log = newLogText();
    EXPECT_NE(log.find("Can't open process " + std::to_string(gone) + ". Error"), std::string::npos) << log;
    EXPECT_NE(log.find("Can't get process " + std::to_string(gone) + " info. Error"), std::string::npos) << log;
    // By now the spawned children of this test have ended and been reaped, so this call must cope
    // with pids that no longer exist.
    EXPECT_NO_THROW(provider->KillSpawnedProcessesImpl());
}

TEST_F(PosixService, ProcessFacts) {
    EXPECT_EQ(provider->GetCurrentProcessIdImpl(), static_cast<uint32_t>(getpid()));
    EXPECT_EQ(provider->GetCurrentThreadIdImpl(), static_cast<uint32_t>(gettid()));
    std::pair<uint32_t, uint32_t> info{0, 0};
    EXPECT_TRUE(provider->GetProcessInfoImpl(static_cast<uint32_t>(getpid()), info));
    EXPECT_GT(info.first, 0u);
    EXPECT_GT(provider->GetSystemTotalPhysicalMemoryImpl(), 0u);
    EXPECT_GT(provider->GetSystemTotalVirtualMemoryImpl(), 0u);
    uint32_t first = SystemService::GetTickCount();
    EXPECT_GE(SystemService::GetTickCount() - first, 0u);
    // first is unsigned, so a counter that stepped back by one would give a huge difference
    // instead of -1 and fail here.
    EXPECT_LT(SystemService::GetTickCount() - first, 60000u);
    // Set directly before the call, because library calls in between may overwrite errno.
    errno = ENOENT;
    EXPECT_EQ(SystemService::GetLastError(), std::error_code(ENOENT, std::system_category()));
    EXPECT_NE(provider->CreateSEHBlockImpl(), nullptr);
}

TEST_F(PosixService, EnvironmentAndFiles) {
    // The first = in an environment entry ends the name, so one inside the value must survive, as
    // must the space and the UTF-8 bytes.
    provider->SetEnvironmentVariableImpl("VYT_TEST_VALUE", "a b=\xE5\x9B\xBE");
    EXPECT_EQ(provider->GetEnvironmentVariableImpl("VYT_TEST_VALUE"), "a b=\xE5\x9B\xBE");
    EXPECT_EQ(provider->GetEnvironmentVariableImpl("VYT_TEST_UNSET_VALUE"), "");

    std::string path = VytTest::TempDir() + "/\xE5\x9B\xBE \xE7\x89\x87.bin";
    std::FILE* file = SystemService::OpenFile(path, "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("abc", file);
    // The text may sit in the stdio buffer until the file is closed, and the stream below has to
    // find it on disk.
    std::fclose(file);
    EXPECT_EQ(SystemService::OpenFile(path + ".missing", "rb"), nullptr);

    // The unique_ptr takes over the returned stream and closes it. Opening for in and out without
    // trunc needs an existing file and keeps its content, so "abc" can be read back.
    std::unique_ptr<std::fstream> stream(
        provider->OpenFileStreamImpl(path, std::ios::in | std::ios::out | std::ios::binary));
    ASSERT_TRUE(stream && stream->is_open());
    std::string text;
    *stream >> text;
    EXPECT_EQ(text, "abc");
}

TEST_F(PosixService, OutputGoesToTheLogAndInputIsEmpty) {
    // What the child prints is logged, never shown on ours; it reads nothing.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    newLogText();
    // At end of input read fails and the && skips the last echo; an empty line would have printed
    // "read []". The closing exit 0 keeps that failed read out of the exit code.
    int code = runScript("echo to-out; echo to-err >&2; read line && echo \"read [$line]\"; exit 0", "-");
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(out.find("to-"), std::string::npos) << out;
    EXPECT_EQ(err.find("to-"), std::string::npos) << err;
    std::string log = newLogText();
    EXPECT_NE(log.find("Process output: to-out"), std::string::npos) << log;
    EXPECT_NE(log.find("Process output: to-err"), std::string::npos) << log;
    EXPECT_EQ(log.find("Process output: read ["), std::string::npos) << log;
}

TEST_F(PosixService, EnvironmentEntriesReachTheChildAlone) {
    std::string out = VytTest::TempDir() + "/env";
    SystemService::ProcessEnvironment environment = {{"TMPDIR", "/some/where"}, {"VYT_PROBE", "a b"}};
    ASSERT_EQ(SystemService::ExecProcess("/bin/sh", {"sh", "-c", "printf '%s|%s' \"$TMPDIR\" \"$VYT_PROBE\" > \"$0\"", out},
                                         0, environment),
              0);
    EXPECT_EQ(readFile(out), "/some/where|a b");
    // The entry was meant for the child, so this process's own environment must not have gained
    // it.
    EXPECT_EQ(provider->GetEnvironmentVariableImpl("VYT_PROBE"), "");
}

TEST_F(PosixService, TimeLimitStopsTheChildAndWhatItStarted) {
    // The child starts a grandchild that would outlive it; both go when the
    // limit passes, and the runner returns as a kill would.
    std::string pidFile = VytTest::TempDir() + "/grandchild";
    newLogText();
    const auto start = std::chrono::steady_clock::now();
    // The shell writes the pid of its background sleep to the file, then loops forever, so nothing
    // but the limit of 1 second can end it.
    int code = SystemService::ExecProcess(
        "/bin/sh", {"sh", "-c", "sleep 30 & echo $! > \"$0\"; while :; do :; done", pidFile}, 1);
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(code, 128 + SIGKILL);
    // Below the 30 seconds of the grandchild's sleep: a runner that waited for the grandchild to
    // finish would exceed this.
    EXPECT_LT(seconds, 20);
    std::string log = newLogText();
    EXPECT_NE(log.find("stopped after 1 s of wall time"), std::string::npos) << log;
    pid_t grandchild = static_cast<pid_t>(std::stol(readFile(pidFile)));
    // Gone, or a zombie waiting for init to reap it. The kill reaches the
    // grandchild asynchronously: on a busy machine it may take a moment to die.
    auto running = [this, grandchild] {
        // Signal 0 delivers nothing and just tests whether the pid exists. It succeeds for a
        // zombie as well, which is why the state is read next.
        if (kill(grandchild, 0) != 0)
            return false;
        std::string state = readFile("/proc/" + std::to_string(grandchild) + "/stat");
        // The name in parentheses may itself hold spaces or a closing parenthesis, so the search
        // runs from the end. The state letter is two characters on: in "123 (sleep) Z" the
        // parenthesis is at 10 and Z at 12.
        size_t close = state.rfind(')');
        // If the stat file vanished after the signal test, the text is empty and this counts as
        // running; the next poll settles it.
        return close == std::string::npos || state.compare(close + 2, 1, "Z") != 0;
    };
    bool alive = running();
    // At most 200 waits of 50 ms, so a grandchild that survives the kill fails the test after
    // about ten seconds.
    for (int tries = 0; alive && tries < 200; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        alive = running();
    }
    EXPECT_FALSE(alive);

    // Within its limit a child ends as usual.
    EXPECT_EQ(SystemService::ExecProcess("/bin/sh", {"sh", "-c", "exit 6"}, 30), 6);
}
