// Tagged text through the tag parser and the text resolver, on DejaVu Sans.
//
// ResolveJustify: N tagged paragraphs (every tag kind, nested D values) in one
// frame, resolved and justified; N = 2,500 and 5,000 (about 1 MB), so the
// ratio of the two times shows whether the work is linear.
// Output: that frame turned into output objects (see Output below).
// ParseHostile: 0.5 MB and 1 MB of each hostile text ('{', '<', 'a{b',
// '{Q}'), parsed; they must stay literal and grow linearly.
// ParseDeep: 1 MB of tags nested past the depth limit, refused cheaply.
// FlatToFrames: N shows of flat text (2,500 and 5,000) on one baseline,
// every other one touching its predecessor, through Convert and through
// ConvertAndMerge.
// LongParagraph: one paragraph of 256 KB and 1 MB (words, words in tags, or
// literal '{') resolved and justified to a width of 300; lines must grow
// linearly in time and memory (run each alone under /usr/bin/time -v).
// BigShadow: shadows of letters far larger than a page needs (800 pt with
// blur 2, 24 letters at 5,000 pt, one letter with blur 1,000,000): canvases
// stay within the image library's limits, each in seconds.
// Counter heldKB: heap held by the result of one pass (tree, frames).
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/Design/DesignGroup.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/FontManagement/SystemFont.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/DivToTextConverter.h"
#include "imaging/Objects/Text/ITextResolveContext.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"
#include "imaging/Objects/Text/TextTagsParser.h"
#include "imaging/Objects/Text/TextToDivConverter.h"
#include "imaging/Objects/TextStyle.h"

#include <benchmark/benchmark.h>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>

#include <malloc.h>

#include <map>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

const char* const Dir = "/usr/share/fonts/truetype/dejavu/";

// A system font whose identifier is its file name: no file hashing needed.
class BenchFont : public ZRN::SystemFont {
public:
    explicit BenchFont(const std::string& file) : SystemFont({std::string(Dir) + file}), m_id(file) {}
    std::shared_ptr<ZRN::BaseObject> Clone(bool) const override { return nullptr; }
    void Encode(const icu::UnicodeString&, std::vector<uint8_t>&) override {}
    icu::UnicodeString Decode(const std::vector<uint8_t>&) override { return icu::UnicodeString(); }

protected:
    void CalcGlobalResourceID() override { m_globalResourceID = m_id; }

private:
    std::string m_id;
};

class BenchContext : public ZRN::ITextResolveContext {
public:
    BenchContext() : fonts(ZRN::FontManager::Create()) {
        for (const char* file : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                 "DejaVuSans-BoldOblique.ttf"}) {
            auto font = std::make_shared<BenchFont>(file);
            fonts->AddFont(font);
            byStyle[file] = font;
        }
    }
    bool IsPrintable() override { return false; }
    bool ResolveVariables() override { return true; }
    icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) override {
        if (name == icu::UnicodeString(u"outer"))
            return u"{B}{D inner}{/B} and {D inner}";
        if (name == icu::UnicodeString(u"inner"))
            return u"{I}value{/I}";
        return icu::UnicodeString();
    }
    std::string GetFontName(const std::string& family, bool italic, bool bold, bool, bool) override {
        if (!boost::iequals(family, "DejaVu Sans"))
            return std::string();
        // Identifiers carry the leading "_" of every resource identifier.
        return bold ? (italic ? "_DejaVuSans-BoldOblique.ttf" : "_DejaVuSans-Bold.ttf")
                    : (italic ? "_DejaVuSans-Oblique.ttf" : "_DejaVuSans.ttf");
    }
    std::shared_ptr<ZRN::ColorManager> GetColorManager() override { return nullptr; }
    std::shared_ptr<ZRN::FontManager> GetFontManager() override { return fonts; }
    ZRN::ColorInstance GetColorByIndex(int) override { return ZRN::ColorInstance(); }
    ZRN::ColorInstance GetColorByName(const std::string&) override { return ZRN::ColorInstance(); }

    std::shared_ptr<ZRN::FontManager> fonts;
    std::map<std::string, std::shared_ptr<ZRN::Font>> byStyle;
};

// Heap in use now, in bytes.
double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

bool Ready(benchmark::State& state) {
    if (access((std::string(Dir) + "DejaVuSans-Oblique.ttf").c_str(), R_OK) != 0) {
        state.SkipWithError("fonts-dejavu-core/-extra not installed");
        return false;
    }
    if (!CommonUtils::Log::IsInitialized())
        CommonUtils::Log::Init(boost::filesystem::temp_directory_path().string(), "text-frame-bench.log");
    return true;
}

// About 200 characters with every tag kind but images and CMYK (no colour
// manager here), and nested D values.
const char16_t* const Paragraph =
    u"{S 11}Total: {B}{D outer}{/B} {I}italic{/I} {U:1:0.5}under{/U} {A}caps{/A} {C}Small{/C} "
    u"{T 20}wide{K 10}r {WS 10}words {W 90}narrow{/W} {X 2}up {L 10}{N}hid{/N}{TB 1p6}{TM1}"
    u"{IF outer|yes|no} {B -|one|{D none}|two}{J}{LC .}end{R}{F DejaVu Sans}{/F}{/S}{LJ}";

std::shared_ptr<ZRN::TextDiv> MakeFrame(BenchContext& context, int paragraphs) {
    auto div = ZRN::TextDiv::Create();
    div->SetJustifyWidth(400);
    for (int i = 0; i < paragraphs; ++i) {
        auto paragraph = ZRN::TextParagraph::Create();
        auto line = ZRN::TextLine::Create();
        auto range = ZRN::TextRange::Create();
        range->SetText(Paragraph);
        range->GetStyleParameters().font = context.byStyle["DejaVuSans.ttf"];
        range->GetStyleParameters().fontSize = 10;
        line->AddChild(range);
        paragraph->AddChild(line);
        div->AddChild(paragraph);
    }
    return div;
}

void ResolveJustify(benchmark::State& state) {
    if (!Ready(state))
        return;
    BenchContext context;
    auto frame = MakeFrame(context, static_cast<int>(state.range(0)));
    size_t ranges = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        ZRN::TextResolver resolver(&context);
        auto result = resolver.Resolve(*frame, true);
        held = HeapInUse() - before;
        ranges = 0;
        for (const auto& paragraph : result->GetChildren())
            for (const auto& line : paragraph->GetChildren())
                ranges += line->GetChildren().size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["units"] = static_cast<double>(ranges);
    state.counters["heldKB"] = held / 1024;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0) *
                            icu::UnicodeString(Paragraph).length() * 2);
}
BENCHMARK(ResolveJustify)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

const char16_t* const Hostile[] = {u"{", u"<", u"a{b", u"{Q}"};

void ParseHostile(benchmark::State& state) {
    if (!Ready(state))
        return;
    const std::u16string unit = Hostile[state.range(0)];
    std::u16string text;
    // ASCII: one character, one byte.
    const size_t bytes = static_cast<size_t>(state.range(1));
    while (text.size() < bytes)
        text += unit;
    icu::UnicodeString input(text.data(), static_cast<int32_t>(text.size()));
    BenchContext context;
    double held = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        ZRN::TextTagsParser::Parser parser(&context);
        auto root = parser.Parse(input);
        held = HeapInUse() - before;
        benchmark::DoNotOptimize(root);
    }
    state.counters["heldKB"] = held / 1024;
    state.SetLabel(CommonUtils::String::UTF16ToUTF8(unit));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

BENCHMARK(ParseHostile)
    ->ArgsProduct({{0, 1, 2, 3}, {512 * 1024, 1024 * 1024}})
    ->Unit(benchmark::kMillisecond);

// 1 MB of '{F ' ... '}' nested past the depth limit: refused (the parse
// fails) before it costs more than the text's own tables.
void ParseDeep(benchmark::State& state) {
    if (!Ready(state))
        return;
    const size_t levels = static_cast<size_t>(state.range(0)) / 4;
    std::u16string text;
    for (size_t i = 0; i < levels; ++i)
        text += u"{F ";
    text += std::u16string(levels, u'}');
    icu::UnicodeString input(text.data(), static_cast<int32_t>(text.size()));
    BenchContext context;
    bool refused = false;
    for (auto _ : state) {
        ZRN::TextTagsParser::Parser parser(&context);
        try {
            parser.Parse(input);
        } catch (const CommonUtils::Exception&) {
            refused = true;
        }
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(ParseDeep)->Arg(1024 * 1024)->Unit(benchmark::kMillisecond)->Iterations(1);

// Shows of "Word " at size 10 along y = 700: pairs that touch merge, the
// next pair starts 40 further on.
std::shared_ptr<ZRN::Text> MakeFlatText(BenchContext& context, int shows) {
    auto text = ZRN::Text::Create();
    std::shared_ptr<ZRN::Font> font = context.byStyle["DejaVuSans.ttf"];
    font->SetSize(10);
    const icu::UnicodeString word(u"Word ");
    float width = 0;
    for (int i = 0; i < word.length(); ++i)
        width += font->GetCharWidth(word.charAt(i));
    float x = 0;
    for (int i = 0; i < shows; ++i) {
        ZRN::TextStyle style;
        style.font = font;
        style.fontSize = 10;
        style.matrix = ZRN::Matrix(1, 0, 0, 1, x, 700);
        text->SetTextStyle(style, false);
        text->AppendText(&word, 0);
        x += i % 2 == 0 ? width : width + 40;
    }
    return text;
}

void FlatToFrames(benchmark::State& state) {
    if (!Ready(state))
        return;
    BenchContext context;
    const bool merge = state.range(0) != 0;
    auto text = MakeFlatText(context, static_cast<int>(state.range(1)));
    size_t frames = 0;
    double held = 0;
    for (auto _ : state) {
        const double before = HeapInUse();
        std::vector<std::shared_ptr<ZRN::TextDiv>> divs;
        std::vector<ZRN::Matrix> matrices;
        ZRN::TextToDivConverter converter(context.fonts.get(), 0);
        if (merge)
            converter.ConvertAndMerge(*text, ZRN::Matrix(), divs, matrices);
        else
            converter.Convert(*text, ZRN::Matrix(), divs, matrices);
        held = HeapInUse() - before;
        frames = divs.size();
        benchmark::DoNotOptimize(divs);
    }
    state.SetLabel(merge ? "ConvertAndMerge" : "Convert");
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["heldKB"] = held / 1024;
}
BENCHMARK(FlatToFrames)->ArgsProduct({{0, 1}, {2500, 5000}})->Unit(benchmark::kMillisecond);
// Output of the long frame once resolved and justified: mode 0 flat text,
// 1 outlines, 2 outlines with a shadow of blur 2. Shadows rasterise every
// range at 600 dpi, so their frames are shorter; their memory must stay flat
// in frame length (one small canvas alive at a time).
void Output(benchmark::State& state) {
    if (!Ready(state))
        return;
    const int mode = static_cast<int>(state.range(0));
    BenchContext context;
    std::shared_ptr<ZRN::ColorManager> colors = ZRN::ColorManager::Create();
    colors->Initialize("", "", "");
    ZRN::TextResolver resolver(&context);
    auto frame = resolver.Resolve(*MakeFrame(context, static_cast<int>(state.range(1))), true);
    if (mode == 2) {
        frame->SetDropShadow(true);
        frame->SetShadowBlur(2);
        frame->SetShadowOffsetX(2);
        frame->SetShadowOffsetY(2);
    }
    int64_t characters = 0;
    for (const auto& paragraph : frame->GetChildren())
        for (const auto& line : paragraph->GetChildren())
            for (const auto& unit : line->GetChildren())
                if (auto* range = dynamic_cast<ZRN::TextRange*>(unit.get()))
                    characters += range->GetUnicodeText().length();
    for (auto _ : state) {
        ZRN::DivToTextConverter converter(colors.get(), ZRN::FontSerializationProperties(mode != 0));
        auto group = converter.Convert(*frame);
        benchmark::DoNotOptimize(group);
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["chars_per_s"] =
        benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetLabel(mode == 0 ? "text" : mode == 1 ? "outline" : "outline+shadow");
}
BENCHMARK(Output)
    ->Args({0, 2500})
    ->Args({0, 5000})
    ->Args({1, 2500})
    ->Args({1, 5000})
    ->Args({2, 25})
    ->Args({2, 50})
    ->Unit(benchmark::kMillisecond);

// Words of varied length after {WB}, which wraps the frame: kind 0 plain,
// 1 with every fifth word bold, 2 nothing but literal '{' (one word).
icu::UnicodeString LongText(size_t bytes, int kind) {
    const char16_t* const words[] = {u"Sphinx", u"of", u"black", u"quartz,", u"judge", u"my", u"vow.",
                                     u"The", u"quick", u"brown", u"fox", u"jumps", u"over", u"the", u"lazy", u"dog."};
    std::u16string text = u"{WB}";
    if (kind == 2)
        text.append(bytes, u'{');
    for (size_t i = 0; text.size() < bytes; ++i) {
        if (kind == 1 && i % 5 == 0)
            text += std::u16string(u"{B}") + words[i % 16] + u"{/B} ";
        else
            text += std::u16string(words[i % 16]) + u" ";
    }
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

void LongParagraph(benchmark::State& state) {
    if (!Ready(state))
        return;
    const int kind = static_cast<int>(state.range(0));
    BenchContext context;
    auto div = ZRN::TextDiv::Create();
    div->SetJustifyWidth(300);
    auto paragraph = ZRN::TextParagraph::Create();
    auto line = ZRN::TextLine::Create();
    auto range = ZRN::TextRange::Create();
    range->SetText(LongText(static_cast<size_t>(state.range(1)), kind));
    range->GetStyleParameters().font = context.byStyle["DejaVuSans.ttf"];
    range->GetStyleParameters().fontSize = 10;
    line->AddChild(range);
    paragraph->AddChild(line);
    div->AddChild(paragraph);
    size_t lines = 0, ranges = 0;
    for (auto _ : state) {
        ZRN::TextResolver resolver(&context);
        auto result = resolver.Resolve(*div, true);
        lines = static_cast<size_t>(result->GetTotalLineCount());
        ranges = 0;
        for (const auto& p : result->GetChildren())
            for (const auto& l : p->GetChildren())
                ranges += l->GetChildren().size();
        benchmark::DoNotOptimize(result);
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["units"] = static_cast<double>(ranges);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    state.SetLabel(kind == 0 ? "plain" : kind == 1 ? "tagged" : "literal {");
}
BENCHMARK(LongParagraph)
    ->ArgsProduct({{0, 1, 2}, {256 * 1024, 1024 * 1024}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arguments: letters, their size in points, blur in points.
void BigShadow(benchmark::State& state) {
    if (!Ready(state))
        return;
    BenchContext context;
    std::shared_ptr<ZRN::ColorManager> colors = ZRN::ColorManager::Create();
    colors->Initialize("", "", "");
    auto source = ZRN::TextDiv::Create();
    auto paragraph = ZRN::TextParagraph::Create();
    auto line = ZRN::TextLine::Create();
    auto range = ZRN::TextRange::Create();
    range->SetText(icu::UnicodeString(std::u16string(static_cast<size_t>(state.range(0)), u'W').c_str()));
    range->GetStyleParameters().font = context.byStyle["DejaVuSans.ttf"];
    range->GetStyleParameters().fontSize = static_cast<float>(state.range(1));
    line->AddChild(range);
    paragraph->AddChild(line);
    source->AddChild(paragraph);
    ZRN::TextResolver resolver(&context);
    auto frame = resolver.Resolve(*source, true);
    frame->SetDropShadow(true);
    frame->SetShadowBlur(static_cast<float>(state.range(2)));
    frame->SetShadowOffsetX(2);
    frame->SetShadowOffsetY(2);
    size_t shadows = 0;
    for (auto _ : state) {
        ZRN::DivToTextConverter converter(colors.get(), ZRN::FontSerializationProperties(true));
        auto group = converter.Convert(*frame);
        shadows = group ? group->GetChildren().size() : 0;
        benchmark::DoNotOptimize(group);
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BigShadow)
    ->Args({1, 800, 2})
    ->Args({24, 5000, 2})
    ->Args({1, 100, 1000000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace

BENCHMARK_MAIN();
