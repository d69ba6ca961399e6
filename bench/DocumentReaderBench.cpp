// Reading content streams and whole files: the content parser over a large
// synthetic page, and sample files of the corpus read from the project root
// ("../shared/corpus/..."), the large reference manual among them.

#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/Document/Content.h"
#include "pdf/Document/Document.h"
#include "pdf/Document/Resources.h"
#include "pdf/Parsing/ContentParser.h"
#include "pdf/Parsing/DocumentParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <benchmark/benchmark.h>
#include <boost/filesystem.hpp>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// Times PDF parsing at two levels: the content parser over one page built in memory, and the
// document parser over files on disk. Both go the same way, from a fresh stream through a
// ParsingContext to ParseObject, and an ObjectCast then yields the expected type. Function-local
// statics hold the log set-up and the page text, so each is made once per process however often
// the benchmark library calls the functions.
void ensureLog() {
    static const bool ready = [] {
        boost::filesystem::path dir = boost::filesystem::temp_directory_path() / "vyt-reader-bench";
        boost::filesystem::create_directories(dir);
        CommonUtils::Log::Init(dir.string(), "bench.log");
        return true;
    }();
    (void)ready;
}

const std::string& page() {
    static const std::string text = [] {
        // One repeat is 147 bytes, so 20000 of them give 2,940,000. Each repeat closes its own q/Q
        // and BT/ET pairs, so no graphics state piles up over the page.
        std::string bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += "q 1 0 0 1 72 720 cm BT /F1 12 Tf 0 -14 Td (Some text of a line) Tj "
                     "[(Kerned) -120 (text)] TJ ET 0.2 0.4 0.6 rg 10 10 m 200.5 10 l 200.5 80 l h f Q\n";
        return bytes;
    }();
    return text;
}

void BM_ContentParsing(benchmark::State& state) {
    ensureLog();
    auto document = PDF::Document::Create();
    document->Initialize();
    auto fonts = PDF::Dictionary::Create();
    // The page text selects /F1, so the resources carry an entry of that name; an empty dictionary
    // stands behind it.
    fonts->Set("F1", PDF::Dictionary::Create());
    auto dictionary = PDF::Dictionary::Create();
    dictionary->Set("Font", fonts);
    // Takes the document as a raw pointer; the shared pointer above keeps it alive until the
    // function ends.
    auto resources = PDF::Resources::Create(document.get(), dictionary);
    for (auto _ : state) {
        // Parsing consumes the stream, so each pass needs a new stream and a new context over it.
        std::istringstream input(page());
        PDF::ParsingContext context(input);
        context.SetQuiet(true);
        context.SetDocument(document);
        context.SetResourceProvider(resources.get());
        auto content = PDF::ObjectCast<PDF::Content>(PDF::ContentParser().ParseObject(context));
        benchmark::DoNotOptimize(content);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(page().size()));
}
BENCHMARK(BM_ContentParsing)->Unit(benchmark::kMillisecond);

void readFile(benchmark::State& state, const char* file) {
    ensureLog();
    const std::string path = std::string("../shared/corpus/") + file;
    if (!boost::filesystem::exists(path)) {
        // SkipWithError only records the error; the return is what keeps the loop from running.
        state.SkipWithError("corpus not found: run from the project root");
        return;
    }
    for (auto _ : state) {
        // Opening the file lies inside the loop, so its cost is part of the measured time.
        std::ifstream input(path, std::ios::binary);
        PDF::ParsingContext context(input);
        context.SetFileName(path);
        auto document = PDF::ObjectCast<PDF::Document>(PDF::DocumentParser().ParseObject(context));
        if (!document)
            state.SkipWithError("the file did not read");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(boost::filesystem::file_size(path)));
}
BENCHMARK_CAPTURE(readFile, ObjectStreams, "xrefstream/qpdf__c-linearized.pdf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(readFile, Shadings, "shading/pypdf__GeoTopo-komprimiert.pdf")->Unit(benchmark::kMillisecond);
// Fixed at a single pass; for the two files above the library picks the count itself.
BENCHMARK_CAPTURE(readFile, LargeManual, "large/debian__fullrefman.pdf")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
