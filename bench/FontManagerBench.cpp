// Font start-up and CID text: a font folder of about 80 files loaded by the
// font manager against `fc-scan` of the same folder, in the same run; every
// CMap of the tables folder read through the CMap cache once; a 1 MB two-byte
// string decoded through a CMap and a collection's Unicode map.
//
// Reads the build's resources (resources/cmap and resources/fonts beside
// bench/); a benchmark whose input is missing reports so.
#include "app/PosixSystemService.h"
#include "common/Log/Log.h"
#include "common/System/SystemService.h"
#include "imaging/FontManagement/CMap.h"
#include "imaging/FontManagement/CMapCache.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/ToUnicodeMap.h"

#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// Times the loading of a font folder, the reading of CMaps and the decoding of two-byte text, with
// an external fc-scan run as the yardstick for the folder. Both folder benchmarks use one
// temporary folder of links, built on first use and removed at exit, so they see the same files.
// Input is located from the program's own path and checked before each loop, so a missing resource
// is reported and not timed as an empty set. The benchmarks that call the font code in this
// process run Prepare first.
const size_t kFolderFiles = 80;
// An even number, so two-byte codes fill it exactly: 524,288 of them.
const size_t kTextBytes = 1 << 20;

// Goes up two levels from the program, so /b/bench/prog gives /b/resources. The path is empty if
// the link cannot be read.
fs::path Resources() {
    char exe[4096];
    ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (length <= 0)
        return fs::path();
    exe[length] = 0;
    return fs::path(exe).parent_path().parent_path() / "resources";
}

// The provider is handed over as a pointer, so the service is static and outlives every benchmark.
void Prepare() {
    static const bool ready = [] {
        static Tovarn::Services::Posix::PosixSystemService service;
        CommonUtils::SystemService::SetProvider(&service);
        CommonUtils::Log::Init(fs::temp_directory_path().string(), "font-manager-bench.log");
        return true;
    }();
    (void)ready;
}

// The first 80 files of the build's font folder (by name, so a PFB keeps its
// AFM), linked into a folder of their own.
const std::string& FontFolder() {
    static const std::string folder = [] {
        std::vector<fs::path> files;
        boost::system::error_code error;
        // With an error code in place of exceptions, a missing folder just leaves the list empty,
        // and the size check below deals with it.
        for (fs::directory_iterator it(Resources() / "fonts", error), end; !error && it != end; it.increment(error))
            files.push_back(it->path());
        // An empty string tells both callers that the input is missing; it is cached like a good
        // result.
        if (files.size() < kFolderFiles)
            return std::string();
        // Directory order is unspecified. Sorting before the cut at 80 picks the same files on
        // every run.
        std::sort(files.begin(), files.end());
        // The process id keeps runs at the same time apart; remove_all clears what an earlier
        // process with that id may have left.
        fs::path target = fs::temp_directory_path() / ("vyt-font-bench-" + std::to_string(getpid()));
        fs::remove_all(target);
        fs::create_directories(target);
        // atexit takes a plain function, so the lambda can capture nothing and reads the path from
        // this static. Being constructed before the handler is registered, it is destroyed only
        // after the handler has run.
        static std::string made;
        made = target.string();
        std::atexit([] {
            boost::system::error_code ignored;
            fs::remove_all(made, ignored);
        });
        // A relative link target would be resolved from the temporary folder, hence the canonical
        // path. Keeping the file name keeps the extension and the pairing of files by name.
        for (size_t i = 0; i < kFolderFiles; ++i)
            fs::create_symlink(fs::canonical(files[i]), target / files[i].filename());
        return target.string();
    }();
    return folder;
}

void BM_FontManagerLoadFolder(benchmark::State& state) {
    Prepare();
    if (FontFolder().empty())
        return state.SkipWithError("the build's resources/fonts holds fewer than 80 files");
    size_t fonts = 0;
    for (auto _ : state) {
        // A new manager for each pass, so that no pass loads into one already filled.
        std::shared_ptr<ZRN::FontManager> manager = ZRN::FontManager::Create();
        manager->LoadFontDirectory(FontFolder());
        fonts = manager->GetFonts().size();
    }
    state.counters["fonts"] = static_cast<double>(fonts);
}

void BM_FcScanFolder(benchmark::State& state) {
    if (FontFolder().empty())
        return state.SkipWithError("the build's resources/fonts holds fewer than 80 files");
    // The measured time includes starting a shell and the fc-scan process; the output is thrown
    // away.
    std::string command = "fc-scan --format '%{postscriptname}\\n' '" + FontFolder() + "' >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            return state.SkipWithError("fc-scan failed");
    }
}

void BM_CMapCacheEveryCMap(benchmark::State& state) {
    Prepare();
    std::vector<std::string> names;
    boost::system::error_code error;
    for (fs::directory_iterator it(Resources() / "cmap", error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        // CMap names such as UniJIS-UCS2-H have no dot, so this leaves out files like
        // AdobeGlyphList.txt.
        if (name.find('.') == std::string::npos)
            names.push_back(name);
    }
    if (names.size() < 100)
        return state.SkipWithError("the build's resources/cmap holds no CMaps");
    ZRN::CMapCache::SetDirectory((Resources() / "cmap").string());
    for (auto _ : state) {
        for (const std::string& name : names)
            benchmark::DoNotOptimize(ZRN::CMapCache::GetCMap(name));
    }
    state.counters["cmaps"] = static_cast<double>(names.size());
}

void BM_DecodeTwoByteText(benchmark::State& state) {
    Prepare();
    fs::path folder = Resources() / "cmap";
    // Opened ahead of the check, which needs both this stream and the CMap file before anything is
    // loaded.
    std::ifstream unicodeFile((folder / "Adobe-Japan1-UCS2").string(), std::ios::binary);
    if (!fs::exists(folder / "UniJIS-UCS2-H") || !unicodeFile)
        return state.SkipWithError("UniJIS-UCS2-H or Adobe-Japan1-UCS2 missing from resources/cmap");
    std::shared_ptr<ZRN::CMap> cmap = ZRN::CMap::Create();
    std::ifstream cmapFile((folder / "UniJIS-UCS2-H").string(), std::ios::binary);
    cmap->Load(cmapFile);
    ZRN::ToUnicodeMap unicode;
    unicode.Load(unicodeFile);
    // Hiragana, katakana and common kanji, two bytes each.
    std::vector<uint8_t> text;
    for (uint32_t i = 0; text.size() < kTextBytes; ++i) {
        // Takes turns between three ranges: i = 0 gives 0x3041, i = 1 gives 0x30A2, and i = 2
        // gives 0x4E00 + 74 = 0x4E4A. The kanji offset stays below 5000, so codes end at 0x6187
        // and fit two bytes.
        uint32_t code = (i % 3 == 0) ? 0x3041 + i % 83 : (i % 3 == 1) ? 0x30A1 + i % 90 : 0x4E00 + (i * 37) % 5000;
        // High byte first: 0x30A2 is stored as 30 A2.
        text.push_back(static_cast<uint8_t>(code >> 8));
        text.push_back(static_cast<uint8_t>(code));
    }
    std::vector<uint16_t> cids;
    for (auto _ : state) {
        // Drops the previous pass's CIDs but keeps the storage, so later passes need not grow it
        // again.
        cids.clear();
        cmap->Decode(text, cids);
        icu::UnicodeString result;
        for (uint16_t cid : cids)
            unicode.AppendUnicode(cid, result);
        benchmark::DoNotOptimize(result.length());
    }
    // Counts the bytes of input text, two for each code, not the CIDs or the Unicode text that
    // come out.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

} // namespace

BENCHMARK(BM_FontManagerLoadFolder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FcScanFolder)->Unit(benchmark::kMillisecond);
// A single pass, because a second one would ask the cache for the same names again.
BENCHMARK(BM_CMapCacheEveryCMap)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DecodeTwoByteText)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
