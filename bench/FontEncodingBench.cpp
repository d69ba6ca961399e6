// Single-byte encoding of a 1 MB text through an encoding table, against ICU's
// "windows-1252" converter in the same run, and pair kerning over a long text
// through FreeType (TrueType kern table) and HarfBuzz (OpenType GPOS).
//
// Reads the glyph list the build writes (resources/cmap/ beside bench/) and
// Debian's installed fonts; a benchmark whose input is missing reports so.
#include "common/Log/Log.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/FontManagement/SystemFont.h"

#include <benchmark/benchmark.h>

#include <unicode/ucnv.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times encoding, decoding and pair kerning, each done in two ways that share their input.
// Encoding starts from one cached sample text, and both decoders get the bytes ICU makes of that
// text, so the two sides of a pair do the same work. The table benchmarks first make sure the
// glyph list is loaded, which happens at most once per process. The kerning benchmarks run one
// shared routine and differ only in the font file they pass.
constexpr size_t TextUnits = 1 << 20;

// Latin text with the accented letters, quotes and signs of code page 1252.
const std::u16string& SampleText() {
    static const std::u16string text = [] {
        const std::u16string words[] = {u"Der ",     u"Käse ",   u"coûte ",  u"12,50\u00A0\u20AC ", u"\u201Eschön\u201C ",
                                        u"naïve ",   u"façade ", u"Œuvre ",  u"\u2013 ",            u"Straße, ",
                                        u"año. ",    u"Zürich ", u"\u2122 ", u"(¼) ",               u"Ångström\n"};
        std::u16string all;
        for (size_t i = 0; all.size() < TextUnits; i = (i * 7 + 3) % std::size(words))
            all += words[i];
        // The loop stops only after passing the target, so the last word is cut to leave exactly
        // 1,048,576 units.
        all.resize(TextUnits);
        return all;
    }();
    return text;
}

// The outcome is cached, failure included: if the list is missing at the first call, later calls
// return false without looking again.
bool LoadGlyphList() {
    static const bool loaded = [] {
        char exe[4096];
        // readlink adds no terminating zero. Asking for one byte less than the buffer holds keeps
        // exe[length] within it.
        ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        if (length <= 0)
            return false;
        exe[length] = 0;
        // The first parent_path drops the program's name and the second its folder: /b/bench/prog
        // leads to /b/resources/cmap.
        boost::filesystem::path list =
            boost::filesystem::path(exe).parent_path().parent_path() / "resources/cmap/AdobeGlyphList.txt";
        std::ifstream stream(list.string());
        if (!stream)
            return false;
        ZRN::GlyphList::Load(stream);
        return true;
    }();
    return loaded;
}

// The caller owns the converter and must release it with ucnv_close.
UConverter* OpenIcu() {
    UErrorCode status = U_ZERO_ERROR;
    return ucnv_open("windows-1252", &status);
}

void BM_EncodeTable(benchmark::State& state) {
    if (!LoadGlyphList())
        return state.SkipWithError("the build's resources/cmap/AdobeGlyphList.txt is missing");
    // The copy into ICU's string type is made before the loop and stays out of the measured time.
    icu::UnicodeString text(SampleText().data(), static_cast<int32_t>(SampleText().size()));
    std::vector<uint8_t> codes;
    for (auto _ : state) {
        // A new table each time: its lookup is built within the measured run.
        auto table = ZRN::EncodingTable::Create("WinAnsiEncoding");
        table->Encode(text, codes);
        benchmark::DoNotOptimize(codes.data());
    }
    // Code page 1252 has one byte per character here, so the unit count is also the number of
    // encoded bytes.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TextUnits);
}

// The converter is opened once and reused by every pass, whereas the table benchmarks create their
// table within each pass.
void BM_EncodeIcu(benchmark::State& state) {
    UConverter* converter = OpenIcu();
    const std::u16string& text = SampleText();
    // The result takes one byte per unit; the doubled size leaves ample room for it and for the
    // terminating zero ICU adds when space allows.
    std::vector<char> codes(TextUnits * 2);
    for (auto _ : state) {
        // ICU calls return at once when handed a failed status, so each pass starts from a fresh
        // one.
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = ucnv_fromUChars(converter, codes.data(), static_cast<int32_t>(codes.size()), text.data(),
                                         static_cast<int32_t>(text.size()), &status);
        benchmark::DoNotOptimize(length);
    }
    ucnv_close(converter);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * TextUnits);
}

// Encodes the sample text with ICU, outside any timed loop, to give both decode benchmarks the
// same input.
std::vector<uint8_t> SampleCodes() {
    UConverter* converter = OpenIcu();
    std::vector<char> codes(TextUnits * 2);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = ucnv_fromUChars(converter, codes.data(), static_cast<int32_t>(codes.size()),
                                     SampleText().data(), static_cast<int32_t>(SampleText().size()), &status);
    ucnv_close(converter);
    // Keeps only the length ICU reports, which leaves out the terminating zero and the unused rest
    // of the buffer.
    return std::vector<uint8_t>(codes.begin(), codes.begin() + length);
}

void BM_DecodeTable(benchmark::State& state) {
    if (!LoadGlyphList())
        return state.SkipWithError("the build's resources/cmap/AdobeGlyphList.txt is missing");
    std::vector<uint8_t> codes = SampleCodes();
    for (auto _ : state) {
        // Made anew in each pass, as in the encode benchmark, so the cost of setting up the table
        // counts here too.
        auto table = ZRN::EncodingTable::Create("WinAnsiEncoding");
        icu::UnicodeString text = table->Decode(codes);
        benchmark::DoNotOptimize(text.getBuffer());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * codes.size());
}

void BM_DecodeIcu(benchmark::State& state) {
    std::vector<uint8_t> codes = SampleCodes();
    UConverter* converter = OpenIcu();
    // One unit per input byte, with 16 to spare for the terminator.
    std::vector<char16_t> text(codes.size() + 16);
    for (auto _ : state) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = ucnv_toUChars(converter, text.data(), static_cast<int32_t>(text.size()),
                                       reinterpret_cast<const char*>(codes.data()), static_cast<int32_t>(codes.size()),
                                       &status);
        benchmark::DoNotOptimize(length);
    }
    ucnv_close(converter);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * codes.size());
}

// Makes SystemFont usable for kerning alone. Clone, Encode and Decode are stubs that yield null,
// leave the output untouched and return an empty string, so this class must not serve where their
// results matter.
class BenchFont : public ZRN::SystemFont {
public:
    explicit BenchFont(const std::vector<std::string>& files) : SystemFont(files) {}
    std::shared_ptr<ZRN::BaseObject> Clone(bool) const override { return nullptr; }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>&) override {}
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }
};

// Every neighbouring pair of 64 KB of the sample text, at 10 points.
void KernText(benchmark::State& state, const char* path) {
    if (access(path, R_OK) != 0)
        return state.SkipWithError((std::string("font not installed: ") + path).c_str());
    // Shared by both kerning benchmarks and by repeated calls of each, so the log is initialised
    // once per process.
    static bool logging = false;
    if (!logging) {
        CommonUtils::Log::Init(boost::filesystem::temp_directory_path().string(), "font-bench.log");
        logging = true;
    }
    // Loaded before the loop, so the passes time the pair lookups and not the opening of the font
    // file.
    auto font = std::make_shared<BenchFont>(std::vector<std::string>{path});
    font->SetSize(10);
    // 65,536 units make 65,535 neighbouring pairs, which is the item count reported for each pass.
    const std::u16string text = SampleText().substr(0, 1 << 16);
    for (auto _ : state) {
        // The sum gives every lookup a use; without it the compiler could drop work whose result
        // nobody reads.
        float total = 0;
        for (size_t i = 1; i < text.size(); ++i)
            total += font->GetPairKerning(text[i - 1], text[i]);
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (text.size() - 1));
}

void BM_KernFreeType(benchmark::State& state) {
    KernText(state, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

void BM_KernHarfBuzz(benchmark::State& state) {
    KernText(state, "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf");
}

} // namespace

// Benchmarks run in the order registered, so each table result is printed directly above its ICU
// counterpart.
BENCHMARK(BM_EncodeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeIcu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeIcu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernFreeType)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KernHarfBuzz)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
