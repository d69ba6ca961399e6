// Tokenizing and parsing a large body of PDF object syntax held in memory.

#include "pdf/Parsing/ObjectsParser.h"
#include "pdf/Parsing/ParsingContext.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

// Built on the first call and then shared by both benchmarks. Each line is 116 bytes, about 2.3 MB
// in all, and mixes names, numbers, a reference, literal and hex strings, keywords and a comment.
const std::string& body() {
    static const std::string text = [] {
        std::string bytes;
        for (int i = 0; i < 20000; ++i)
            bytes += "<</Type/Annot/Rect[10 20.5 300 -4]/A 12 0 R/T(a \\(string\\) of text)/H<4A4B4C>"
                     "/K[true false null /N#20B]>> % comment\n";
        return bytes;
    }();
    return text;
}

// A pass uses up its input, so each iteration needs a new stream and context; copying the text
// into the stream is part of the time.
void BM_Tokens(benchmark::State& state) {
    for (auto _ : state) {
        std::istringstream input(body());
        PDF::ParsingContext context(input);
        int64_t count = 0;
        while (context.NextToken(true))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body().size()));
}
BENCHMARK(BM_Tokens);

// Counts whole objects where BM_Tokens counts single tokens. The parser is new for every object,
// so the place in the input is carried by the context.
void BM_Values(benchmark::State& state) {
    for (auto _ : state) {
        std::istringstream input(body());
        PDF::ParsingContext context(input);
        // The end of the input ends the loop; nothing to log.
        context.SetQuiet(true);
        int64_t count = 0;
        while (PDF::ObjectsParser().ParseObject(context))
            ++count;
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(body().size()));
}
BENCHMARK(BM_Values);

} // namespace

BENCHMARK_MAIN();
