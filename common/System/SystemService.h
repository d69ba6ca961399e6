#pragma once

#include <cstdint>
#include <cstdio>
#include <ios>
#include <iosfwd>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace CommonUtils {

// A scope during which hardware faults are turned into exceptions. On Linux
// faults are reported at the top of the program instead, so the providers
// hand out an object that does nothing.
class SEHBlock {
public:
    virtual ~SEHBlock() = default;
};

// The system's one door to the operating system: a provider interface that a
// platform fills in, and static operations the rest of the system calls.
// Paths are UTF-8.
class SystemService {
public:
    // Variables (name, value) a child process gets beside the inherited ones.
    using ProcessEnvironment = std::vector<std::pair<std::string, std::string>>;

    virtual ~SystemService() = default;

    virtual uint32_t GetCurrentProcessIdImpl() = 0;
    virtual uint32_t GetCurrentThreadIdImpl() = 0;
    // args[0] is the program's own name and is not passed on.
    virtual uint32_t SpawnProcessImpl(const std::string& program, const std::vector<std::string>& args) = 0;
    // Runs the program to its end. A time limit above 0 stops it (and what
    // it started) after that many seconds of wall time. The environment
    // entries are set for the child alone.
    virtual int ExecProcessImpl(const std::string& program, const std::vector<std::string>& args,
                                unsigned timeLimitSeconds, const ProcessEnvironment& environment) = 0;
    virtual void KillProcessImpl(uint32_t pid) = 0;
    virtual void KillSpawnedProcessesImpl() = 0;
    // Resident set and swap use in KiB.
    virtual bool GetProcessInfoImpl(uint32_t pid, std::pair<uint32_t, uint32_t>& info) = 0;
    virtual bool FindProcessByNameImpl(const std::string& name, uint32_t& pid) = 0;
    virtual uint32_t GetTickCountImpl() = 0;
    virtual void ExportTempDirectoryImpl() = 0;
    virtual std::FILE* OpenFileImpl(const std::string& path, const char* mode) = 0;
    virtual std::fstream* OpenFileStreamImpl(const std::string& path, std::ios_base::openmode mode) = 0;
    virtual uint32_t GetSystemTotalPhysicalMemoryImpl() = 0;
    virtual uint32_t GetSystemTotalVirtualMemoryImpl() = 0;
    virtual std::error_code GetLastErrorImpl() = 0;
    virtual void SetEnvironmentVariableImpl(const std::string& name, const std::string& value) = 0;
    virtual std::string GetEnvironmentVariableImpl(const std::string& name) = 0;
    virtual std::shared_ptr<SEHBlock> CreateSEHBlockImpl() = 0;

    // The static side.
    static void SetProvider(SystemService* provider);
    static SystemService* GetProvider();
    static void SetApplicationName(const std::string& name);
    static std::string GetApplicationName();
    static void SetBinDirectory(const std::string& directory);
    static std::string GetBinDirectory();
    // Makes the per-run folder <directory>/qvtd<pid>/ and exports it as
    // TMP, TEMP and MAGICK_TMPDIR. An empty directory makes nothing.
    static void SetTempDirectory(const std::string& directory);
    static std::string GetTempDirectory();
    // Removes the per-run folders that SetTempDirectory made in this run (or
    // only the content of the current one); a folder that was there before is
    // left alone. Never throws: it runs from scope-exit actions.
    static void CleanMyTmpDirectory(bool removeFolder) noexcept;
    static std::string GetUniqueName();
    // The program's exit code; what it prints goes to the log. Without a
    // time limit (0) it may run for as long as it likes.
    static int ExecProcess(const std::string& program, const std::vector<std::string>& args,
                           unsigned timeLimitSeconds = 0, const ProcessEnvironment& environment = {});
    static uint32_t GetTickCount();
    static std::error_code GetLastError();
    static std::FILE* OpenFile(const std::string& path, const char* mode);

private:
    static SystemService& provider();
};

} // namespace CommonUtils
