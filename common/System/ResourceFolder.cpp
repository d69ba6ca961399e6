/*
 * Builds a list of candidate folders from the executable's path and the working folder, and
 * settles on the first one that contains the marker file. The process-wide lookup feeds the real
 * paths into the same search that callers can run with paths of their own.
 */
#include "common/System/ResourceFolder.h"

#include <boost/filesystem.hpp>

namespace CommonUtils {

namespace {

namespace fs = boost::filesystem;

const char Marker[] = "scripts/JSON.lua";

bool holdsResources(const fs::path& folder) {
    boost::system::error_code error;
    return fs::is_regular_file(folder / Marker, error);
}

std::string executablePath() {
    boost::system::error_code error;
    fs::path path = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

} // namespace

std::string ResourceFolder::Find(const std::string& executable, const std::string& workingFolder) {
    std::vector<fs::path> candidates;
    if (!executable.empty()) {
        const fs::path folder = fs::path(executable).parent_path();
        candidates.push_back(folder / "resources");
        // For /opt/app/bin/tool the three candidates are /opt/app/bin/resources,
        // /opt/app/resources and /opt/app/share/vytutils.
        candidates.push_back(folder.parent_path() / "resources");
        candidates.push_back(folder.parent_path() / "share" / "vytutils");
    }
    const fs::path working = fs::path(workingFolder) / "resources";
    candidates.push_back(working);
    for (const fs::path& candidate : candidates) {
        if (holdsResources(candidate)) {
            boost::system::error_code error;
            fs::path canonical = fs::canonical(candidate, error);
            return (error ? candidate : canonical).string();
        }
    }
    // Nothing matched: this path is returned unchecked and may not exist.
    return working.string();
}

const std::string& ResourceFolder::Get() {
    // Set by the first call, so a later change of working folder has no effect.
    static const std::string folder = [] {
        boost::system::error_code error;
        const fs::path working = fs::current_path(error);
        return Find(executablePath(), error ? std::string(".") : working.string());
    }();
    return folder;
}

} // namespace CommonUtils
