#pragma once

// A provider with a fixed thread id and a tick count the test sets, so that
// names and identifiers are predictable. The process id is the real one:
// test processes run side by side and make temporary files in one folder,
// so their names must not meet; a test that predicts names sets `pid`.

#include "common/System/SystemService.h"

#include <fstream>
#include <unistd.h>
#include <map>

namespace VytTest {

class FakeSystemService : public CommonUtils::SystemService {
public:
    uint32_t pid = static_cast<uint32_t>(getpid());
    uint32_t tid = 0x2a;
    uint32_t ticks = 0;
    int exportCount = 0;
    std::map<std::string, std::string> environment;

    // The one instance, installed as the provider.
    static FakeSystemService& Install() {
        static FakeSystemService fake;
        CommonUtils::SystemService::SetProvider(&fake);
        return fake;
    }

    // Sets a tick count above every counter handed out so far in this
    // process, so that the next name or identifier is predictable.
    uint32_t FreshTicks() {
        static uint32_t epoch = 0x10000000;
        epoch += 0x01000000;
        ticks = epoch;
        return ticks;
    }

    uint32_t GetCurrentProcessIdImpl() override { return pid; }
    uint32_t GetCurrentThreadIdImpl() override { return tid; }
    uint32_t SpawnProcessImpl(const std::string&, const std::vector<std::string>&) override { return 0; }
    int ExecProcessImpl(const std::string&, const std::vector<std::string>&, unsigned,
                        const ProcessEnvironment&) override {
        return 0;
    }
    void KillProcessImpl(uint32_t) override {}
    void KillSpawnedProcessesImpl() override {}
    bool GetProcessInfoImpl(uint32_t, std::pair<uint32_t, uint32_t>&) override { return false; }
    bool FindProcessByNameImpl(const std::string&, uint32_t&) override { return false; }
    uint32_t GetTickCountImpl() override { return ticks; }
    void ExportTempDirectoryImpl() override {
        ++exportCount;
        for (const char* name : {"TMP", "TEMP", "MAGICK_TMPDIR"})
            SetEnvironmentVariableImpl(name, GetTempDirectory());
    }
    std::FILE* OpenFileImpl(const std::string& path, const char* mode) override { return std::fopen(path.c_str(), mode); }
    std::fstream* OpenFileStreamImpl(const std::string& path, std::ios_base::openmode mode) override {
        return new std::fstream(path, mode);
    }
    uint32_t GetSystemTotalPhysicalMemoryImpl() override { return 0; }
    uint32_t GetSystemTotalVirtualMemoryImpl() override { return 0; }
    std::error_code GetLastErrorImpl() override { return std::error_code(); }
    void SetEnvironmentVariableImpl(const std::string& name, const std::string& value) override {
        environment[name] = value;
    }
    std::string GetEnvironmentVariableImpl(const std::string& name) override {
        auto it = environment.find(name);
        return it == environment.end() ? std::string() : it->second;
    }
    std::shared_ptr<CommonUtils::SEHBlock> CreateSEHBlockImpl() override {
        return std::make_shared<CommonUtils::SEHBlock>();
    }
};

// Removes the provider for one scope and puts the previous one back.
class NoProvider {
public:
    NoProvider() : m_previous(CommonUtils::SystemService::GetProvider()) {
        CommonUtils::SystemService::SetProvider(nullptr);
    }
    ~NoProvider() { CommonUtils::SystemService::SetProvider(m_previous); }
    NoProvider(const NoProvider&) = delete;
    NoProvider& operator=(const NoProvider&) = delete;

private:
    CommonUtils::SystemService* m_previous;
};

} // namespace VytTest
