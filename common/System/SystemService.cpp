/*
 * Keeps the process-wide settings and passes operating system calls on to one registered provider.
 * SetProvider has to come before anything that reaches the provider, which includes a non-empty
 * SetTempDirectory and GetUniqueName; the plain name and directory accessors work without it.
 * SetTempDirectory records the folders it creates both here and in the signal cleanup list, and
 * CleanMyTmpDirectory works from that record. Only the unique-name counter is guarded by a lock,
 * so the other settings must not be changed while other threads use them.
 */
#include "common/System/SystemService.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/System/SignalSafeCleanup.h"
#include "common/String/String.h"

#include <boost/filesystem.hpp>
#include <boost/thread/mutex.hpp>

#include <algorithm>

namespace CommonUtils {

namespace {

struct StaticState {
    SystemService* provider = nullptr;
    std::string applicationName;
    std::string binDirectory;
    std::string tempBase;
    std::string tempDirectory;
    // The per-run folders made in this run; cleanup touches nothing else.
    std::vector<std::string> createdFolders;
    // Their slots in the signal cleanup list, in the same order.
    std::vector<int> cleanupSlots;
    uint32_t uniqueCounter = 0;
    boost::mutex uniqueLock;
};

// Built on first use, so code that runs during static initialisation elsewhere finds it ready.
StaticState& state() {
    static StaticState s;
    return s;
}

const char FolderPrefix[] = "qvtd";

bool endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

// An exception from logging is swallowed here; otherwise it would reach the outer catch in
// CleanMyTmpDirectory and end the loop with the remaining folders untouched.
void logRemovalFailure(const std::string& path, const std::string& reason) {
    if (!Log::IsInitialized())
        return;
    try {
        LOG_ERROR("Can't remove [%s]. Error: %s", path.c_str(), reason.c_str());
    } catch (...) {
    }
}

} // namespace

SystemService& SystemService::provider() {
    if (!state().provider)
        throw Exception("Null system service provider");
    return *state().provider;
}

// Stores the bare pointer and never deletes it: the caller keeps ownership, and the provider must
// outlive every call made through it.
void SystemService::SetProvider(SystemService* provider) { state().provider = provider; }
SystemService* SystemService::GetProvider() { return state().provider; }

void SystemService::SetApplicationName(const std::string& name) {
    VYT_TRY { state().applicationName = name; }
    VYT_CATCH
}

std::string SystemService::GetApplicationName() {
    VYT_TRY { return state().applicationName; }
    VYT_CATCH
}

// A non-empty directory is stored with a trailing separator, so a file name can be appended
// directly.
void SystemService::SetBinDirectory(const std::string& directory) {
    VYT_TRY {
        state().binDirectory = directory;
        if (!directory.empty() && !endsWithSeparator(directory))
            state().binDirectory += '/';
    }
    VYT_CATCH
}

std::string SystemService::GetBinDirectory() {
    VYT_TRY { return state().binDirectory; }
    VYT_CATCH
}

void SystemService::SetTempDirectory(const std::string& directory) {
    VYT_TRY {
        StaticState& s = state();
        s.tempDirectory = directory;
        if (directory.empty()) {
            // The list of created folders is left alone, so folders made earlier in the run are
            // still cleaned up.
            s.tempBase.clear();
            return;
        }
        s.tempBase = endsWithSeparator(directory) ? directory : directory + "/";
        SystemService& p = provider();
        std::string folder = s.tempBase + FolderPrefix + std::to_string(p.GetCurrentProcessIdImpl());
        s.tempDirectory = folder + "/";
        // Kept as an absolute path: cleanup must find the folder even if the
        // working directory changed meanwhile.
        SignalSafeCleanup::Deferral deferral;
        if (boost::filesystem::create_directories(folder)) {
            // create_directories returns true only if it made the folder. With base /tmp and
            // process 4711, a /tmp/qvtd4711 that already existed is used but not listed, and so
            // never removed.
            s.createdFolders.push_back(boost::filesystem::absolute(folder).string());
            // A result of -1 is stored too, because slots and folders are matched by index.
            s.cleanupSlots.push_back(SignalSafeCleanup::Add(s.createdFolders.back(), true));
        }
        p.ExportTempDirectoryImpl();
    }
    VYT_CATCH
}

std::string SystemService::GetTempDirectory() {
    VYT_TRY { return state().tempDirectory; }
    VYT_CATCH
}

void SystemService::CleanMyTmpDirectory(bool removeFolder) noexcept {
    namespace fs = boost::filesystem;
    try {
        StaticState& s = state();
        if (removeFolder) {
            std::vector<std::string> kept;
            std::vector<int> keptSlots;
            for (size_t i = 0; i < s.createdFolders.size(); ++i) {
                const std::string& folder = s.createdFolders[i];
                // The slot list can be one shorter if adding to it threw after the folder was
                // recorded; Remove ignores -1.
                const int slot = i < s.cleanupSlots.size() ? s.cleanupSlots[i] : -1;
                boost::system::error_code ec;
                fs::remove_all(folder, ec);
                if (ec) {
                    logRemovalFailure(folder, ec.message());
                    kept.push_back(folder);
                    keptSlots.push_back(slot);
                } else {
                    // Released only once the folder is gone, so a signal during the removal still
                    // finds it listed.
                    SignalSafeCleanup::Remove(slot);
                }
            }
            // Folders that could not be removed stay recorded with their slots, and a later call
            // tries them again.
            s.createdFolders.swap(kept);
            s.cleanupSlots.swap(keptSlots);
            return;
        }
        // Only the content of the current per-run folder, and only when this
        // run made it.
        if (s.tempDirectory.empty())
            return;
        // Drops the trailing slash to match the recorded form: /tmp/qvtd4711/ is looked up as
        // /tmp/qvtd4711.
        std::string current = fs::absolute(s.tempDirectory.substr(0, s.tempDirectory.size() - 1)).string();
        if (std::find(s.createdFolders.begin(), s.createdFolders.end(), current) == s.createdFolders.end())
            return;
        boost::system::error_code ec;
        fs::directory_iterator it(current, ec), end;
        if (ec) {
            logRemovalFailure(current, ec.message());
            return;
        }
        for (; it != end; it.increment(ec)) {
            if (ec)
                break;
            // Has its own error code, so one entry that can't be removed is logged and the walk
            // goes on to the next.
            boost::system::error_code entryError;
            fs::remove_all(it->path(), entryError);
            if (entryError)
                logRemovalFailure(it->path().string(), entryError.message());
        }
    } catch (...) {
    }
}

// The counter follows the tick count but always moves on by at least one. Calls at ticks 1000,
// 1000 and 5000 get 1000, 1001 and 5000, printed in hexadecimal as 3e8, 3e9 and 1388. The lock
// makes reading and advancing it one step, so two threads can't take the same value.
std::string SystemService::GetUniqueName() {
    VYT_TRY {
        StaticState& s = state();
        boost::mutex::scoped_lock lock(s.uniqueLock);
        SystemService& p = provider();
        uint32_t ticks = p.GetTickCountImpl();
        s.uniqueCounter = s.uniqueCounter >= ticks ? s.uniqueCounter + 1 : ticks;
        return String::Format("%x_%x_%x", p.GetCurrentProcessIdImpl(), p.GetCurrentThreadIdImpl(), s.uniqueCounter);
    }
    VYT_CATCH
}

int SystemService::ExecProcess(const std::string& program, const std::vector<std::string>& args,
                               unsigned timeLimitSeconds, const ProcessEnvironment& environment) {
    VYT_TRY { return provider().ExecProcessImpl(program, args, timeLimitSeconds, environment); }
    VYT_CATCH
}

uint32_t SystemService::GetTickCount() {
    VYT_TRY { return provider().GetTickCountImpl(); }
    VYT_CATCH
}

std::error_code SystemService::GetLastError() {
    VYT_TRY { return provider().GetLastErrorImpl(); }
    VYT_CATCH
}

std::FILE* SystemService::OpenFile(const std::string& path, const char* mode) {
    VYT_TRY { return provider().OpenFileImpl(path, mode); }
    VYT_CATCH
}

} // namespace CommonUtils
