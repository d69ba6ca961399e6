// Reading XML templates whose entities expand hugely, and an ordinary one
// with a large embedded image. Each benchmark reports the process's peak
// resident memory after it ran ("peak_MB") and what the process held before
// the first one ("start_MB"); the refused quadratic template runs first, so
// its figure is its own.
#include "common/Log/Log.h"
#include "common/Xml/XML.h"

#include <benchmark/benchmark.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string workDirectory() {
    static const std::string dir = [] {
        char pattern[] = "/tmp/vyt-xml-bench-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        CommonUtils::Log::Init(made, "bench.log");
        return std::string(made);
    }();
    return dir;
}

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    out.reserve(text.size() * times);
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string writeFile(const std::string& name, const std::string& text) {
    const std::string path = workDirectory() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

double g_startMegabytes = 0;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void parse(benchmark::State& state, const std::string& path, bool expectTree) {
    for (auto _ : state) {
        CommonUtils::XML::DocumentPtr document = CommonUtils::XML::ParseFile(path);
        if (bool(document) != expectTree)
            state.SkipWithError("unexpected outcome");
        benchmark::DoNotOptimize(document);
    }
    state.counters["peak_MB"] = peakMegabytes();
    state.counters["start_MB"] = g_startMegabytes;
}

// One 50,000-character entity referenced 40,000 times: 2e9 characters.
void QuadraticTemplateRefused(benchmark::State& state) {
    static const std::string path =
        writeFile("quadratic.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE root [\n<!ENTITY big \"" +
                                       std::string(50000, 'x') + "\">\n]>\n<root>" + repeated("&big;", 40000) +
                                       "</root>\n");
    parse(state, path, false);
}

// Ten entities, each ten references to the one before: 1e9 "lol"s.
void BillionLaughsRefused(benchmark::State& state) {
    static const std::string path = [] {
        std::string xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [\n <!ENTITY lol \"lol\">\n";
        for (int i = 1; i <= 9; ++i)
            xml += " <!ENTITY lol" + std::to_string(i) + " \"" +
                   repeated("&lol" + (i == 1 ? std::string() : std::to_string(i - 1)) + ";", 10) + "\">\n";
        return writeFile("laughs.xml", xml + "]>\n<lolz>&lol9;</lolz>\n");
    }();
    parse(state, path, false);
}

// A template with an entity and 16 MB of Base64 image text: read twice
// (the expansion check, then the tree).
void Base64TemplateRead(benchmark::State& state) {
    static const std::string path = [] {
        const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string base64(size_t(16) << 20, 'A');
        for (size_t i = 0; i < base64.size(); ++i)
            base64[i] = alphabet[(i * 7) % 64];
        return writeFile("base64.xml", "<?xml version=\"1.0\"?>\n<!DOCTYPE root [\n<!ENTITY name \"VytUtils\">\n]>\n"
                                       "<root>&name;<image>" + base64 + "</image></root>\n");
    }();
    parse(state, path, true);
}

} // namespace

BENCHMARK(QuadraticTemplateRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(BillionLaughsRefused)->Unit(benchmark::kMillisecond);
BENCHMARK(Base64TemplateRead)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Initialize();
    workDirectory();
    g_startMegabytes = peakMegabytes();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    XERCES_CPP_NAMESPACE::XMLPlatformUtils::Terminate();
    return 0;
}
