#pragma once

// Shared helpers for the test executables. The log is process-wide and set up
// once, so every test that logs calls EnsureLog() first.

#include "common/Log/Log.h"

#include <boost/filesystem.hpp>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace VytTest {

// Runs a command line the test made itself (paths of its own folders, no
// outside text); its exit status, and what it printed on standard output and
// error in `output`.
inline int RunCommand(const std::string& command, std::string& output) {
    output.clear();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return -1;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, count);
    return pclose(pipe);
}

namespace Detail {

// A folder for this test process, removed when the process ends.
inline const std::string& ProcessRoot() {
    static const std::string root = [] {
        std::string pattern = (boost::filesystem::temp_directory_path() / "vyt-tests-XXXXXX").string();
        if (!mkdtemp(&pattern[0]))
            std::abort();
        static std::string forCleanup;
        static pid_t owner;
        forCleanup = pattern;
        owner = getpid();
        // Forked children (death tests) leave the folder to their parent.
        std::atexit([] {
            if (getpid() != owner)
                return;
            boost::system::error_code ec;
            boost::filesystem::remove_all(forCleanup, ec);
        });
        return pattern;
    }();
    return root;
}

} // namespace Detail

// A new empty folder (no trailing separator), gone when the process ends.
inline std::string TempDir() {
    static unsigned counter = 0;
    std::string path = Detail::ProcessRoot() + "/t" + std::to_string(++counter);
    boost::filesystem::create_directories(path);
    return path;
}

// Sets the log up once per process, in a folder of its own; returns the path
// of the log file.
inline std::string EnsureLog() {
    static const std::string path = [] {
        std::string dir = TempDir();
        CommonUtils::Log::Init(dir, "test.log");
        return dir + "/test.log";
    }();
    return path;
}

// A file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Everything logged so far in this process.
inline std::string LogText() { return ReadFile(EnsureLog()); }

// A one-page PDF of width x height points whose page draws the content
// stream, with a true cross-reference table; pageKeys go into the page's
// dictionary as they are (a crop box, a rotation).
inline std::string OnePagePdf(int width, int height, const std::string& content, const std::string& pageKeys = "") {
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(width) + " " + std::to_string(height) +
            "] " + pageKeys + " /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

} // namespace VytTest
