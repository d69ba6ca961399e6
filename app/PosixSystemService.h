#pragma once

#include "common/System/SystemService.h"

#include <set>
#include <sys/types.h>

namespace Tovarn {
namespace Services {
namespace Posix {

// The Linux provider of the system service. Child processes get an argument
// vector (never a shell command line), so no argument needs quoting.
class PosixSystemService : public CommonUtils::SystemService {
public:
    PosixSystemService();
    ~PosixSystemService() override;

    uint32_t GetCurrentProcessIdImpl() override;
    uint32_t GetCurrentThreadIdImpl() override;
    uint32_t SpawnProcessImpl(const std::string& program, const std::vector<std::string>& args) override;
    // The exit code of the child; 128 + N when signal N ended it (128 + 9
    // when its time ran out), -1 when no status could be read. The child
    // runs in a process group of its own, reads nothing (its input is
    // /dev/null), and what it prints on standard output and error is logged
    // line by line, never shown on ours.
    int ExecProcessImpl(const std::string& program, const std::vector<std::string>& args, unsigned timeLimitSeconds,
                        const ProcessEnvironment& environment) override;
    void KillProcessImpl(uint32_t pid) override;
    void KillSpawnedProcessesImpl() override;
    bool GetProcessInfoImpl(uint32_t pid, std::pair<uint32_t, uint32_t>& info) override;
    // Compares the kernel's process name (/proc/<pid>/comm) without regard to case.
    bool FindProcessByNameImpl(const std::string& name, uint32_t& pid) override;
    uint32_t GetTickCountImpl() override;
    void ExportTempDirectoryImpl() override;
    std::FILE* OpenFileImpl(const std::string& path, const char* mode) override;
    std::fstream* OpenFileStreamImpl(const std::string& path, std::ios_base::openmode mode) override;
    uint32_t GetSystemTotalPhysicalMemoryImpl() override;
    uint32_t GetSystemTotalVirtualMemoryImpl() override;
    std::error_code GetLastErrorImpl() override;
    void SetEnvironmentVariableImpl(const std::string& name, const std::string& value) override;
    std::string GetEnvironmentVariableImpl(const std::string& name) override;
    std::shared_ptr<CommonUtils::SEHBlock> CreateSEHBlockImpl() override;

private:
    // How ExecProcessImpl's children differ from spawned ones, which share
    // our streams, group and environment.
    struct ChildSetup {
        int outputDescriptor = -1;
        bool ownGroup = false;
        const ProcessEnvironment* environment = nullptr;
    };
    pid_t startProcess(const std::string& program, const std::vector<std::string>& args, const ChildSetup& setup);
    // The child's exit status, read after its output has closed; false when
    // the deadline (0: none, else a monotonic time in ms) passed first.
    bool waitForChild(pid_t pid, uint64_t deadline, int& status, int& waitError);

    // Children that ExecProcessImpl is waiting for, each leading its group.
    std::set<uint32_t> m_waitedFor;
};

} // namespace Posix
} // namespace Services
} // namespace Tovarn
