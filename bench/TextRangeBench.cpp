// One text range of 10,000 words of the GPL-3 text (Debian's base-files,
// repeated as needed) measured unit by unit with each of two fonts, against
// HarfBuzz shaping the same text whole with the same font file in the same
// run: Nimbus Sans (OpenType CFF, kerning by GPOS through HarfBuzz) and
// Liberation Sans (TrueType, kern table through FreeType).
//
// The warm runs measure the range again with the font's width and pair store
// filled by the first, as a document's ranges measure with fonts that earlier
// ranges used; the cold runs measure with a new font each time.
#include "common/Log/Log.h"
#include "imaging/FontManagement/SystemFont.h"
#include "imaging/Objects/Text/TextRange.h"

#include <benchmark/benchmark.h>

#include <hb.h>

#include <unicode/unistr.h>

#include <boost/filesystem.hpp>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr size_t WordCount = 10000;
const char* const LicenseFile = "/usr/share/common-licenses/GPL-3";
const char* const Nimbus = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char* const Liberation = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The license's words, one space between them; empty when base-files' copy
// is missing.
const icu::UnicodeString& SampleText() {
    static const icu::UnicodeString text = [] {
        std::ifstream stream(LicenseFile);
        std::vector<std::string> words;
        std::string word;
        while (stream >> word)
            words.push_back(word);
        std::string joined;
        for (size_t i = 0; !words.empty() && i < WordCount; ++i) {
            if (i > 0)
                joined += ' ';
            joined += words[i % words.size()];
        }
        return icu::UnicodeString::fromUTF8(joined);
    }();
    return text;
}

class BenchFont : public ZRN::SystemFont {
public:
    explicit BenchFont(const std::vector<std::string>& files) : SystemFont(files) {}
    std::shared_ptr<ZRN::BaseObject> Clone(bool) const override { return nullptr; }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>&) override {}
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }
};

bool Ready(benchmark::State& state, const char* font) {
    if (access(font, R_OK) != 0) {
        state.SkipWithError((std::string("font not installed: ") + font).c_str());
        return false;
    }
    if (SampleText().isEmpty()) {
        state.SkipWithError((std::string("missing: ") + LicenseFile).c_str());
        return false;
    }
    static bool logging = false;
    if (!logging) {
        CommonUtils::Log::Init(boost::filesystem::temp_directory_path().string(), "text-range-bench.log");
        logging = true;
    }
    return true;
}

void MeasureRange(benchmark::State& state, const char* path) {
    if (!Ready(state, path))
        return;
    auto font = std::make_shared<BenchFont>(std::vector<std::string>{path});
    auto range = ZRN::TextRange::Create();
    range->SetText(SampleText());
    range->GetStyleParameters().font = font;
    range->GetStyleParameters().fontSize = 10;
    for (auto _ : state) {
        range->CalcSize();
        benchmark::DoNotOptimize(range->GetWidth());
    }
    state.counters["width"] = range->GetWidth();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SampleText().length());
}

// The first measurement with a font: every width and pair asked of the font.
void MeasureRangeCold(benchmark::State& state, const char* path) {
    if (!Ready(state, path))
        return;
    auto range = ZRN::TextRange::Create();
    range->SetText(SampleText());
    range->GetStyleParameters().fontSize = 10;
    for (auto _ : state) {
        state.PauseTiming();
        auto font = std::make_shared<BenchFont>(std::vector<std::string>{path});
        font->SetSize(10);
        range->GetStyleParameters().font = font;
        state.ResumeTiming();
        range->CalcSize();
        benchmark::DoNotOptimize(range->GetWidth());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * SampleText().length());
}

void ShapeWhole(benchmark::State& state, const char* path) {
    if (!Ready(state, path))
        return;
    hb_blob_t* blob = hb_blob_create_from_file(path);
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    // 1/1000 point at 10 points.
    hb_font_set_scale(font, 10000, 10000);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_feature_t noLigatures;
    hb_feature_from_string("-liga", -1, &noLigatures);
    const icu::UnicodeString& text = SampleText();
    double width = 0;
    for (auto _ : state) {
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.getBuffer()), text.length(), 0,
                            text.length());
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, &noLigatures, 1);
        unsigned count = 0;
        hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
        long total = 0;
        for (unsigned i = 0; i < count; ++i)
            total += positions[i].x_advance;
        width = total / 1000.0;
        benchmark::DoNotOptimize(width);
    }
    state.counters["width"] = width;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * text.length());
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
}

void BM_RangeNimbus(benchmark::State& state) {
    MeasureRange(state, Nimbus);
}
void BM_RangeNimbusCold(benchmark::State& state) {
    MeasureRangeCold(state, Nimbus);
}
void BM_HarfBuzzNimbus(benchmark::State& state) {
    ShapeWhole(state, Nimbus);
}
void BM_RangeLiberation(benchmark::State& state) {
    MeasureRange(state, Liberation);
}
void BM_RangeLiberationCold(benchmark::State& state) {
    MeasureRangeCold(state, Liberation);
}
void BM_HarfBuzzLiberation(benchmark::State& state) {
    ShapeWhole(state, Liberation);
}

} // namespace

BENCHMARK(BM_RangeNimbus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeNimbusCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HarfBuzzNimbus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeLiberation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangeLiberationCold)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HarfBuzzLiberation)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
