// Feeds every file of the folders (or files) given to the fuzz target once,
// in name order, so that a plain build replays seeds and regression inputs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        fs::path path(argv[i]);
        if (fs::is_directory(path)) {
            for (const auto& entry : fs::recursive_directory_iterator(path))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
        } else if (fs::is_regular_file(path)) {
            files.push_back(path);
        } else {
            // A target without regression inputs yet has no folder.
            std::fprintf(stderr, "skipped, not found: %s\n", argv[i]);
        }
    }
    std::sort(files.begin(), files.end());
    // The targets log (and the round trip makes its run folder) under TMPDIR:
    // a folder of this replay's own, removed when every input has passed, so
    // that test runs leave nothing behind; a replay that dies keeps its log.
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vyt-replay-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    ::setenv("TMPDIR", pattern.c_str(), 1);
    for (const fs::path& file : files) {
        std::ifstream input(file, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("replayed %zu inputs\n", files.size());
    std::error_code ignored;
    fs::remove_all(pattern, ignored);
    return 0;
}
