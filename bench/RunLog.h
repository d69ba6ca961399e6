#pragma once

#include "common/Log/Log.h"

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace VytBench {

// The log of one run of a bench program: a fresh folder of its own under
// TMPDIR (or /tmp), closed and removed at the end unless kept.
class RunLog {
public:
    // Makes the folder; throws when it cannot.
    explicit RunLog(const std::string& program) : m_program(program) {
        const char* base = std::getenv("TMPDIR");
        const std::string parent = base && *base ? base : "/tmp";
        m_folder = parent + "/" + program + "-XXXXXX";
        if (!mkdtemp(&m_folder[0]))
            throw std::runtime_error("can't make a log folder in " + parent);
    }
    ~RunLog() {
        CommonUtils::Log::Shutdown();
        if (!m_keep) {
            boost::system::error_code ignored;
            boost::filesystem::remove_all(m_folder, ignored);
        }
    }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Opens the log file, "<program>.log", in the folder.
    void Init() { CommonUtils::Log::Init(m_folder, m_program + ".log"); }
    std::string GetPath() const { return m_folder + "/" + m_program + ".log"; }
    // Leaves the folder in place at the end.
    void Keep() { m_keep = true; }

private:
    std::string m_program;
    std::string m_folder;
    bool m_keep = false;
};

// Runs `body` with the log of a run of `program` open, passing the log
// file's path; a failure prints "failed: " and its first line. With `keep`
// the log stays and its path is said on standard error. Returns body's
// status, 1 on failure.
inline int RunWithLog(const std::string& program, bool keep, const std::function<int(const std::string&)>& body) {
    int status = 1;
    try {
        RunLog log(program);
        if (keep)
            log.Keep();
        try {
            log.Init();
            status = body(log.GetPath());
        } catch (const std::exception& error) {
            std::string text = error.what();
            std::printf("failed: %s\n", text.substr(0, text.find('\n')).c_str());
        }
        if (keep)
            std::fprintf(stderr, "log: %s\n", log.GetPath().c_str());
    } catch (const std::exception& error) {
        std::printf("failed: %s\n", error.what());
    }
    return status;
}

} // namespace VytBench
