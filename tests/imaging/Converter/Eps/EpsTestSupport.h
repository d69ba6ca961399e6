#pragma once

// Helpers for the EPS tests: the real process runner, a per-run folder, bin
// folders holding a stand-in "gs" that records how it was called, and files
// written at test time.

#include "app/PosixSystemService.h"
#include "common/Exception.h"
#include "common/System/SystemService.h"
#include "tests/TestSupport.h"
#include "tests/imaging/Processor/DocumentFileTestSupport.h"

#include <boost/filesystem.hpp>

#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace EpsTest {

inline const char* RealGhostscriptFolder() {
    return "/usr/bin/";
}

inline bool HasGhostscript() {
    return boost::filesystem::exists(std::string(RealGhostscriptFolder()) + "gs");
}

// The real process runner, a per-run folder of its own below `base` and a
// bin folder, for one test; the previous settings come back afterwards.
class GhostscriptRun {
public:
    explicit GhostscriptRun(const std::string& binFolder, std::string base = std::string()) {
        VytTest::EnsureLog();
        static Tovarn::Services::Posix::PosixSystemService service;
        m_previous = CommonUtils::SystemService::GetProvider();
        CommonUtils::SystemService::SetProvider(&service);
        m_previousBin = CommonUtils::SystemService::GetBinDirectory();
        CommonUtils::SystemService::SetBinDirectory(binFolder);
        if (base.empty())
            base = VytTest::TempDir();
        CommonUtils::SystemService::SetTempDirectory(base);
        m_folder = CommonUtils::SystemService::GetTempDirectory();
    }
    ~GhostscriptRun() {
        CommonUtils::SystemService::SetTempDirectory("");
        CommonUtils::SystemService::SetBinDirectory(m_previousBin);
        CommonUtils::SystemService::SetProvider(m_previous);
    }
    GhostscriptRun(const GhostscriptRun&) = delete;
    GhostscriptRun& operator=(const GhostscriptRun&) = delete;

    // The per-run folder, ending in "/".
    const std::string& Folder() const { return m_folder; }
    // Files left in the per-run folder, by name; empty when none.
    std::string Leftovers() const {
        std::string names;
        for (auto& entry : boost::filesystem::directory_iterator(m_folder))
            names += entry.path().filename().string() + " ";
        return names;
    }

private:
    CommonUtils::SystemService* m_previous;
    std::string m_previousBin;
    std::string m_folder;
};

// A bin folder with a stand-in "gs": it records its arguments (NUL after
// each) in "args" and TMPDIR|TEMP|TMP in "env", then does what the file
// "mode" says: "empty" writes an empty PDF and exits 0, "valid" copies
// "valid.pdf" to the output and exits 0, "valid3" does so and exits 3.
class FakeGhostscript {
public:
    FakeGhostscript() : m_folder(VytTest::TempDir() + "/bin/") {
        boost::filesystem::create_directories(m_folder);
        const std::string script = m_folder + "gs";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "dir=$(dirname \"$0\")\n"
                                 "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$dir/args\"\n"
                                 "printf '%s|%s|%s' \"$TMPDIR\" \"$TEMP\" \"$TMP\" > \"$dir/env\"\n"
                                 "out=\n"
                                 "for a in \"$@\"; do case \"$a\" in -sOutputFile=*) out=\"${a#-sOutputFile=}\";; esac; "
                                 "done\n"
                                 "out=$(printf '%s' \"$out\" | sed 's/%%/%/g')\n"
                                 "case $(cat \"$dir/mode\") in\n"
                                 "  empty) : > \"$out\"; exit 0;;\n"
                                 "  valid) cp \"$dir/valid.pdf\" \"$out\"; exit 0;;\n"
                                 "  valid3) cp \"$dir/valid.pdf\" \"$out\"; exit 3;;\n"
                                 "esac\n"
                                 "exit 1\n";
        ::chmod(script.c_str(), 0755);
        DocumentFileTest::writeFile(m_folder + "valid.pdf", DocumentFileTest::boxesPdf(2));
        SetMode("valid");
    }

    const std::string& Folder() const { return m_folder; }
    void SetMode(const std::string& mode) { DocumentFileTest::writeFile(m_folder + "mode", mode); }
    // What "valid" and "valid3" copy.
    void SetPdf(const std::string& bytes) { DocumentFileTest::writeFile(m_folder + "valid.pdf", bytes); }
    std::vector<std::string> Arguments() const {
        std::string text = DocumentFileTest::fileText(m_folder + "args");
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            parts.push_back(text.substr(start, end - start));
        return parts;
    }
    std::string Environment() const { return DocumentFileTest::fileText(m_folder + "env"); }

private:
    std::string m_folder;
};

// The message of what `call` raised, empty when nothing.
inline std::string Thrown(const std::function<void()>& call) {
    try {
        call();
    } catch (const CommonUtils::Exception& error) {
        return error.getMessageUtf8();
    } catch (const std::exception& error) {
        return error.what();
    }
    return std::string();
}

} // namespace EpsTest
