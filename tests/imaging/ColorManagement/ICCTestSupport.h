#pragma once

// ICC profiles as Debian installs them (Ghostscript's and icc-profiles-free's),
// read in place, and Little CMS's transicc as an outside judge.

#include "imaging/ColorManagement/ColorManager.h"
#include "TestSupport.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace ICCTest {

inline std::string ghostscriptProfile(const std::string& name) {
    return std::string(VYT_GHOSTSCRIPT_ICC_DIR) + "/" + name;
}

inline std::string freeProfile(const std::string& name) {
    return std::string(VYT_FREE_ICC_DIR) + "/" + name;
}

inline std::string corpusProfile(const std::string& name) {
    return "../shared/corpus/icc/" + name;
}

inline bool exists(const std::string& path) {
    boost::system::error_code ec;
    return boost::filesystem::is_regular_file(path, ec);
}

// Skips the calling test when a file it reads is not installed.
#define ICC_REQUIRE_FILE(path)                                      \
    do {                                                            \
        if (!ICCTest::exists(path))                                 \
            GTEST_SKIP() << "not installed: " << (path);            \
    } while (0)

// A process-wide manager as start-up makes it, with Ghostscript's default
// CMYK, RGB and grey profiles.
inline std::shared_ptr<ZRN::ColorManager> startedManager() {
    VytTest::EnsureLog();
    std::shared_ptr<ZRN::ColorManager> manager = ZRN::ColorManager::Create();
    manager->Initialize(ghostscriptProfile("default_cmyk.icc"), ghostscriptProfile("default_rgb.icc"),
                        ghostscriptProfile("default_gray.icc"));
    return manager;
}

// transicc's terse output for the input lines ("" when it cannot run). The
// arguments go to the program as they are; no shell is involved.
inline std::string transicc(const std::vector<std::string>& args, const std::string& input) {
    const std::string program = VYT_TRANSICC;
    if (program.empty() || !exists(program))
        return std::string();
    const std::string dir = VytTest::TempDir();
    const std::string in = dir + "/in.txt";
    const std::string out = dir + "/out.txt";
    std::ofstream(in) << input;

    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return std::string();
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream result(out);
    std::stringstream text;
    text << result.rdbuf();
    return text.str();
}

// The numbers of a line of transicc output.
inline std::vector<double> numbers(const std::string& line) {
    std::istringstream in(line);
    std::vector<double> values;
    double v;
    while (in >> v)
        values.push_back(v);
    return values;
}

} // namespace ICCTest
