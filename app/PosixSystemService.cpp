/*
 * Implements the system service on POSIX and Linux calls: processes, environment, files, memory
 * figures and time. Both ways of starting a program go through startProcess; SpawnProcessImpl
 * returns at once with the pid, while ExecProcessImpl reads the child's output through a pipe,
 * waits for its end and turns that into an exit code. The pids being waited for are kept in
 * m_waitedFor, which KillSpawnedProcessesImpl empties and kills. Process and memory queries read
 * procfs or sysinfo and give their sizes in kB.
 */
#include "app/PosixSystemService.h"

#include "common/Exception.h"
#include "common/Log/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/sysinfo.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Tovarn {
namespace Services {
namespace Posix {

namespace {

// Callers copy errno before logging, since calls made on the way to the log may overwrite it.
std::string errorText(int error) {
    return std::error_code(error, std::system_category()).message();
}

// Changes A to Z alone, whatever the locale; other bytes, UTF-8 sequences included, pass
// unchanged.
std::string lowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The command line as a person would type it; only for the log, the child
// gets the argument vector itself.
std::string displayCommandLine(const std::string& program, const std::vector<std::string>& args) {
    // An empty argument shows as "" so that it stays visible, and a b becomes "a b". A backslash
    // alone does not cause quoting, but inside quotes it is doubled.
    auto quoted = [](const std::string& text) {
        if (!text.empty() && text.find_first_of(" \t\"") == std::string::npos)
            return text;
        std::string result = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\')
                result += '\\';
            result += c;
        }
        return result + "\"";
    };
    std::string line = quoted(program);
    for (size_t i = 1; i < args.size(); ++i)
        line += " " + quoted(args[i]);
    return line;
}

// First line of a small procfs file, without the line end.
bool readFirstLine(const std::string& path, std::string& line) {
    std::ifstream in(path);
    // Also fails for a file that is empty or already gone, which is normal in procfs when a
    // process ends.
    if (!in || !std::getline(in, line))
        return false;
    return true;
}

// Value in kB of a "Key:   123 kB" line of a procfs status-like file.
bool readKbField(const std::string& path, const char* key, uint64_t& value, int& error) {
    // The "e" mode sets close-on-exec, so a child started meanwhile by another thread does not
    // keep the file across its exec.
    std::FILE* file = std::fopen(path.c_str(), "re");
    if (!file) {
        error = errno;
        return false;
    }
    size_t keyLength = std::strlen(key);
    char line[256];
    bool found = false;
    while (std::fgets(line, sizeof line, file)) {
        // The colon makes the key match as a whole: "VmR" does not match "VmRSS:". The number is
        // then parsed past the blanks and stops before " kB".
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            value = std::strtoull(line + keyLength + 1, nullptr, 10);
            found = true;
            break;
        }
    }
    std::fclose(file);
    // A missing key returns false and leaves error alone, so a caller that sets error to 0 first
    // can tell it from a failed open.
    return found;
}

// Base name of the program a process was started as (its argv[0]).
std::string commandBaseName(const std::string& procDir) {
    std::ifstream in(procDir + "/cmdline", std::ios::binary);
    std::string first;
    // The arguments in cmdline end in NUL bytes, so this reads argv[0]. Kernel threads have an
    // empty cmdline and give an empty name.
    if (!in || !std::getline(in, first, '\0'))
        return std::string();
    size_t slash = first.find_last_of('/');
    return slash == std::string::npos ? first : first.substr(slash + 1);
}

uint64_t monotonicMilliseconds() {
    timespec now{};
    // The monotonic clock does not jump when the system time is set, so deadlines built on it
    // hold.
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

// A child's output, logged a line at a time. A child that prints without
// end must not fill the disk: past a limit the rest is counted, not logged.
class ProcessOutputLog {
public:
    // Chunks may end in mid-line; the rest waits in m_line for the next call. For "\r\n" the
    // second character finds an empty line and logs nothing. Characters past MaxLine are dropped
    // up to the next line end.
    void Add(const char* data, size_t size) {
        m_total += size;
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n' || data[i] == '\r')
                flushLine();
            else if (m_line.size() < MaxLine)
                m_line += data[i];
        }
    }
    // Call once after the last Add: a final line without a line end is still held until then.
    void Finish() {
        flushLine();
        if (m_logged >= MaxLogged)
            LOG_WARNING("Process output not logged past %zu of %zu bytes", m_logged, m_total);
    }

private:
    static constexpr size_t MaxLine = 4096;
    // 1,048,576 bytes of line text; line ends and characters cut by MaxLine do not count towards
    // it, though they count in m_total.
    static constexpr size_t MaxLogged = 1u << 20;

    void flushLine() {
        if (m_line.empty())
            return;
        // The limit is tested before the line is added, so the line that crosses it is still
        // logged whole: at 1,048,000 bytes a line of 4,096 is logged, the count becomes 1,052,096
        // and the next line is not.
        if (m_logged < MaxLogged)
            LOG_TRACE("Process output: %s", m_line.c_str());
        m_logged += m_line.size();
        m_line.clear();
    }

    std::string m_line;
    size_t m_logged = 0;
    size_t m_total = 0;
};

} // namespace

PosixSystemService::PosixSystemService() = default;

// Forgets the pids without killing anything; ending the children takes a call to
// KillSpawnedProcessesImpl.
PosixSystemService::~PosixSystemService() {
    m_waitedFor.clear();
}

uint32_t PosixSystemService::GetCurrentProcessIdImpl() {
    VYT_TRY { return static_cast<uint32_t>(getpid()); }
    VYT_CATCH
}

uint32_t PosixSystemService::GetCurrentThreadIdImpl() {
    VYT_TRY { return static_cast<uint32_t>(gettid()); }
    VYT_CATCH
}

// Returns the pid of the started child or throws. Waiting for that child is left to the caller.
pid_t PosixSystemService::startProcess(const std::string& program, const std::vector<std::string>& args,
                                       const ChildSetup& setup) {
    LOG_TRACE("Cmd line: [%s]", displayCommandLine(program, args).c_str());

    // The child sees the program path as its own name, as it would when
    // started from a command line; args[0] is not passed on.
    std::vector<char*> argv;
    // These pointers refer to the strings of program and args, which have to stay unchanged until
    // the spawn call returns.
    argv.reserve(args.size() + 1);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (size_t i = 1; i < args.size(); ++i)
        argv.push_back(const_cast<char*>(args[i].c_str()));
    argv.push_back(nullptr);

    // Our environment with the given variables replaced or added.
    std::vector<std::string> environmentText;
    std::vector<char*> environment;
    // Without variables to set, the child gets our environment directly and no copy is made.
    char** childEnvironment = environ;
    if (setup.environment && !setup.environment->empty()) {
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string text = *entry;
            // "PATH=/bin" gives "PATH". The name is compared as a whole, so setting TMP leaves
            // TMPDIR alone.
            const std::string name = text.substr(0, text.find('='));
            bool replaced = false;
            for (const auto& variable : *setup.environment)
                replaced = replaced || variable.first == name;
            if (!replaced)
                environmentText.push_back(text);
        }
        for (const auto& variable : *setup.environment)
            environmentText.push_back(variable.first + "=" + variable.second);
        // Pointers are taken only once the vector is complete, because a growing vector moves its
        // strings and would leave earlier pointers dangling.
        for (std::string& text : environmentText)
            environment.push_back(&text[0]);
        environment.push_back(nullptr);
        childEnvironment = environment.data();
    }

    // The child inherits the standard streams (or gets the output pipe) and
    // nothing else of ours, and starts with default signal handling whatever
    // this process ignores or blocks.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (setup.outputDescriptor >= 0) {
        // Input comes from /dev/null, so a child that reads gets end of file instead of waiting on
        // our standard input.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        // The duplicates lose close-on-exec and survive in the child as its output and error
        // streams, while the original pipe ends do not.
        posix_spawn_file_actions_adddup2(&actions, setup.outputDescriptor, 1);
        posix_spawn_file_actions_adddup2(&actions, setup.outputDescriptor, 2);
    }
    // Actions run in the order they were added: closing from 3 upwards before the duplications
    // would close the pipe they copy.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // The set can be reused because the attributes already hold their own copy of the empty mask.
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (setup.ownGroup) {
        // Group 0 makes the child the leader of a new group numbered like its pid, which is what
        // lets kill(-pid) reach its descendants in that group too.
        posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    }
    posix_spawnattr_setflags(&attributes, flags);
    pid_t pid = 0;
    // The error number is the return value; errno is not used. A program name without a slash is
    // searched for in PATH.
    int error = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), childEnvironment);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        LOG_ERROR("Can't create process. Error %i: %s", error, errorText(error).c_str());
        throw CommonUtils::Exception("Can't create process");
    }
    return pid;
}

// The child is not entered in m_waitedFor, so KillSpawnedProcessesImpl does not reach it.
uint32_t PosixSystemService::SpawnProcessImpl(const std::string& program, const std::vector<std::string>& args) {
    VYT_TRY { return static_cast<uint32_t>(startProcess(program, args, ChildSetup())); }
    VYT_CATCH
}

// True means that waiting is over, with either status or waitError filled in; false means the
// deadline passed and the child still runs. Deadline 0 blocks without limit.
bool PosixSystemService::waitForChild(pid_t pid, uint64_t deadline, int& status, int& waitError) {
    waitError = 0;
    for (;;) {
        pid_t waited = waitpid(pid, &status, deadline ? WNOHANG : 0);
        if (waited == pid)
            return true;
        // An interrupted wait is no failure and simply goes round again.
        if (waited < 0 && errno != EINTR) {
            waitError = errno;
            return true;
        }
        if (waited == 0) {
            if (monotonicMilliseconds() >= deadline)
                return false;
            // waitpid has no timeout of its own, so with a deadline the child is looked at about
            // every 5 ms.
            usleep(5000);
        }
    }
}

// Runs the program to its end and returns its exit code; a failure to start throws instead. A time
// limit of 0 means none, and the limit covers both reading the output and waiting for the exit.
int PosixSystemService::ExecProcessImpl(const std::string& program, const std::vector<std::string>& args,
                                        unsigned timeLimitSeconds, const ProcessEnvironment& environment) {
    VYT_TRY {
        int pipeEnds[2];
        if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
            int error = errno;
            LOG_ERROR("Can't create process. Error %i: %s", error, errorText(error).c_str());
            throw CommonUtils::Exception("Can't create process");
        }
        ChildSetup setup;
        setup.outputDescriptor = pipeEnds[1];
        setup.ownGroup = true;
        setup.environment = &environment;
        pid_t pid = 0;
        try {
            pid = startProcess(program, args, setup);
        } catch (...) {
            // No child holds the pipe after a failed start, so both ends are closed here before
            // the exception goes on.
            close(pipeEnds[0]);
            close(pipeEnds[1]);
            throw;
        }
        close(pipeEnds[1]);
        m_waitedFor.insert(static_cast<uint32_t>(pid));

        const uint64_t deadline =
            timeLimitSeconds ? monotonicMilliseconds() + static_cast<uint64_t>(timeLimitSeconds) * 1000u : 0;
        ProcessOutputLog output;
        bool inTime = true;
        for (;;) {
            // -1 lets poll wait without limit when there is no deadline.
            int timeout = -1;
            if (deadline) {
                const uint64_t now = monotonicMilliseconds();
                if (now >= deadline) {
                    inTime = false;
                    break;
                }
                // The cap of 60,000 ms keeps the value within int. With 90 s left, poll waits 60 s
                // at most, returns 0, and the next round computes the remaining 30 s.
                timeout = static_cast<int>(std::min<uint64_t>(deadline - now, 1000u * 60));
            }
            pollfd reading{pipeEnds[0], POLLIN, 0};
            int ready = poll(&reading, 1, timeout);
            // Giving up on the output does not give up on the child: its end is still awaited
            // below.
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
                continue;
            char buffer[4096];
            // Returns 0 once every write end is closed, which is why our own was closed right
            // after the start. A descendant that inherited the pipe keeps this loop going after
            // the child itself has exited.
            ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
            if (count > 0)
                output.Add(buffer, static_cast<size_t>(count));
            else if (count == 0 || (errno != EINTR && errno != EAGAIN))
                break;
        }
        close(pipeEnds[0]);

        int status = 0;
        int waitError = 0;
        if (inTime)
            inTime = waitForChild(pid, deadline, status, waitError);
        if (!inTime) {
            // Its whole group goes: what it started would hold on otherwise.
            LOG_ERROR("Process %i stopped after %u s of wall time", static_cast<int>(pid), timeLimitSeconds);
            // The negative pid addresses the group. SIGKILL cannot be caught or ignored, so the
            // wait that follows can do without a deadline.
            kill(-pid, SIGKILL);
            waitForChild(pid, 0, status, waitError);
        }
        output.Finish();
        m_waitedFor.erase(static_cast<uint32_t>(pid));

        // A child whose end cannot be read, or that a signal ended, has not
        // succeeded: report it with a non-zero code.
        int exitCode = 0;
        if (waitError != 0) {
            // Tested first because status holds nothing usable when waitpid failed.
            exitCode = -1;
            LOG_ERROR("Can't create process. Error %i: %s", waitError, errorText(waitError).c_str());
        } else if (!inTime) {
            // 128 + 9 = 137, the shell's convention for a killed program. Tested before status, so
            // our own kill is not logged a second time as a signal.
            exitCode = 128 + SIGKILL;
        } else if (WIFEXITED(status)) {
            exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            // A child ended by SIGSEGV, signal 11, gives 139.
            exitCode = 128 + WTERMSIG(status);
            LOG_ERROR("Process %i ended by signal %i", static_cast<int>(pid), WTERMSIG(status));
        } else {
            exitCode = -1;
            LOG_ERROR("Process %i ended without exit status", static_cast<int>(pid));
        }
        LOG_TRACE("Exit code %i", exitCode);
        return exitCode;
    }
    VYT_CATCH
}

// A failure is logged and not thrown; ESRCH, no such process, has a message of its own.
void PosixSystemService::KillProcessImpl(uint32_t pid) {
    VYT_TRY {
        if (kill(static_cast<pid_t>(pid), SIGKILL) != 0) {
            int error = errno;
            if (error == ESRCH)
                LOG_ERROR("Can't open process %i. Error %i: %s", static_cast<int>(pid), error, errorText(error).c_str());
            else
                LOG_ERROR("Can't terminate process %i. Error %i: %s", static_cast<int>(pid), error,
                          errorText(error).c_str());
        }
    }
    VYT_CATCH
}

// The set is emptied before the first kill, so a repeated call does not signal the same pids
// again.
void PosixSystemService::KillSpawnedProcessesImpl() {
    VYT_TRY {
        std::set<uint32_t> pids;
        pids.swap(m_waitedFor);
        for (uint32_t pid : pids) {
            // Each leads a group of its own.
            kill(-static_cast<pid_t>(pid), SIGKILL);
            // The result of the group kill is not looked at; this second kill is the one that logs
            // a failure.
            KillProcessImpl(pid);
        }
    }
    VYT_CATCH
}

// Gives resident memory first and swapped memory second, both in kB: "VmRSS: 1234 kB" makes the
// first value 1234. Fields that are not listed count as 0.
bool PosixSystemService::GetProcessInfoImpl(uint32_t pid, std::pair<uint32_t, uint32_t>& info) {
    VYT_TRY {
        std::string path = "/proc/" + std::to_string(pid) + "/status";
        uint64_t rss = 0, swap = 0;
        int error = 0;
        if (!readKbField(path, "VmRSS", rss, error) && error != 0) {
            LOG_ERROR("Can't get process %i info. Error %i: %s", static_cast<int>(pid), error, errorText(error).c_str());
            return false;
        }
        // A process without memory of its own (a zombie) lists neither field.
        readKbField(path, "VmSwap", swap, error);
        info.first = static_cast<uint32_t>(rss);
        info.second = static_cast<uint32_t>(swap);
        return true;
    }
    VYT_CATCH
}

// Letter case is ignored and the first match in directory order wins. When nothing matches, pid
// keeps its former value.
bool PosixSystemService::FindProcessByNameImpl(const std::string& name, uint32_t& pid) {
    VYT_TRY {
        // The kernel keeps at most 15 characters of a process name.
        const size_t CommLength = 15;
        std::string wanted = lowerAscii(name);
        DIR* proc = opendir("/proc");
        if (!proc) {
            int error = errno;
            LOG_ERROR("Can't enum processes %i. Error %i: %s", static_cast<int>(pid), error, errorText(error).c_str());
            return false;
        }
        bool found = false;
        while (dirent* entry = readdir(proc)) {
            char* end = nullptr;
            unsigned long id = std::strtoul(entry->d_name, &end, 10);
            // Process folders have purely numeric names; entries such as "self" or "meminfo" are
            // skipped here.
            if (end == entry->d_name || *end != '\0')
                continue;
            std::string dir = std::string("/proc/") + entry->d_name;
            std::string comm;
            // A process may end between the listing and this read; it is then passed over.
            if (!readFirstLine(dir + "/comm", comm))
                continue;
            comm = lowerAscii(comm);
            // "longprocessname-x" has 17 characters, so the kernel shows "longprocessname". That
            // equals its first 15, and the program's base name then decides, which keeps
            // "longprocessname-y" from matching.
            bool match = comm == wanted;
            if (!match && wanted.size() > CommLength && comm == wanted.substr(0, CommLength))
                match = lowerAscii(commandBaseName(dir)) == wanted;
            if (match) {
                pid = static_cast<uint32_t>(id);
                found = true;
                break;
            }
        }
        closedir(proc);
        return found;
    }
    VYT_CATCH
}

// The 32-bit value wraps after about 49.7 days; an unsigned difference of two readings stays right
// across one wrap.
uint32_t PosixSystemService::GetTickCountImpl() {
    VYT_TRY { return static_cast<uint32_t>(monotonicMilliseconds()); }
    VYT_CATCH
}

// Children see these variables because startProcess passes our environment on. A temporary
// directory set later needs another call.
void PosixSystemService::ExportTempDirectoryImpl() {
    VYT_TRY {
        std::string directory = CommonUtils::SystemService::GetTempDirectory();
        SetEnvironmentVariableImpl("TMP", directory);
        SetEnvironmentVariableImpl("TEMP", directory);
        SetEnvironmentVariableImpl("MAGICK_TMPDIR", directory);
    }
    VYT_CATCH
}

// A null mode means "rb". The result is null when the open fails, and the caller closes the file.
std::FILE* PosixSystemService::OpenFileImpl(const std::string& path, const char* mode) {
    VYT_TRY { return std::fopen(path.c_str(), mode ? mode : "rb"); }
    VYT_CATCH
}

// The caller owns the stream. It is returned even when the file could not be opened, so its state
// has to be tested.
std::fstream* PosixSystemService::OpenFileStreamImpl(const std::string& path, std::ios_base::openmode mode) {
    VYT_TRY { return new std::fstream(path, mode); }
    VYT_CATCH
}

// sysinfo counts memory in units of mem_unit bytes, so the product is formed in 64 bits: 4,194,304
// units of 4,096 bytes give 16,777,216 kB. A result of 0 means the query failed.
uint32_t PosixSystemService::GetSystemTotalPhysicalMemoryImpl() {
    VYT_TRY {
        struct sysinfo info {};
        if (sysinfo(&info) != 0) {
            int error = errno;
            LOG_ERROR("Can't get memory info. Error %i: %s", error, errorText(error).c_str());
            return 0;
        }
        return static_cast<uint32_t>(static_cast<uint64_t>(info.totalram) * info.mem_unit / 1024u);
    }
    VYT_CATCH
}

uint32_t PosixSystemService::GetSystemTotalVirtualMemoryImpl() {
    VYT_TRY {
        // The commit limit: what the system promises to back with memory and swap.
        uint64_t limit = 0;
        int error = 0;
        if (!readKbField("/proc/meminfo", "CommitLimit", limit, error)) {
            if (error == 0)
                error = ENODATA;
            // When the file opens but has no CommitLimit line, error is still 0, and ENODATA gives
            // the log a meaningful text.
            LOG_ERROR("Can't get memory info. Error %i: %s", error, errorText(error).c_str());
            return 0;
        }
        return static_cast<uint32_t>(limit);
    }
    VYT_CATCH
}

// Reads the calling thread's errno, so it has to be called directly after the failed operation.
std::error_code PosixSystemService::GetLastErrorImpl() {
    VYT_TRY { return std::error_code(errno, std::system_category()); }
    VYT_CATCH
}

// The 1 replaces an existing value. The change affects the whole process and must not overlap with
// another thread reading the environment.
void PosixSystemService::SetEnvironmentVariableImpl(const std::string& name, const std::string& value) {
    VYT_TRY { setenv(name.c_str(), value.c_str(), 1); }
    VYT_CATCH
}

// An unset variable and one set to nothing both give an empty string.
std::string PosixSystemService::GetEnvironmentVariableImpl(const std::string& name) {
    VYT_TRY {
        const char* value = std::getenv(name.c_str());
        return value ? std::string(value) : std::string();
    }
    VYT_CATCH
}

std::shared_ptr<CommonUtils::SEHBlock> PosixSystemService::CreateSEHBlockImpl() {
    // Hardware faults have no exception path on Linux: after a memory fault
    // the state cannot be trusted, so the top of the program reports them.
    VYT_TRY { return std::make_shared<CommonUtils::SEHBlock>(); }
    VYT_CATCH
}

} // namespace Posix
} // namespace Services
} // namespace Tovarn
