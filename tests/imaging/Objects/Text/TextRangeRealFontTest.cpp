// Ranges measured with Debian's fonts against HarfBuzz's own shaping tool:
// advances unkerned, the space before each character the kerning shaping
// gives the character before it.
#include "../../FontManagement/FontTestSupport.h"

#include "imaging/Objects/Text/TextRange.h"

#include <gtest/gtest.h>

#include <regex>

using namespace ZRN;

namespace {

// Relative to the installed font directory; InstalledFont turns them into a full path, or an empty
// string when the font is missing.
const char* const Nimbus = "opentype/urw-base35/NimbusSans-Regular.otf";
const char* const Liberation = "truetype/liberation2/LiberationSans-Regular.ttf";
const char* const HbShape = "/usr/bin/hb-shape";

// The x advances hb-shape gives the text at 10 points, in points; empty when
// the program is missing.
std::vector<float> shapedAdvances(const std::string& font, const std::string& text, const std::string& features) {
    // At size 10000 the integer positions are thousandths of a point at 10.
    std::string output = VytTest::CommandOutput(std::string(HbShape) + " --font-size=10000 --no-glyph-names " +
                                                "--no-clusters --features=" + features + " '" + font + "' '" +
                                                text + "' 2>/dev/null");
    std::vector<float> advances;
    // Each glyph is printed with its x advance after a plus sign, which may be followed by a
    // minus. Glyph numbers have no plus before them and are not matched.
    static const std::regex glyph("\\+(-?[0-9]+)");
    for (std::sregex_iterator it(output.begin(), output.end(), glyph), end; it != end; ++it)
        advances.push_back(std::stof((*it)[1].str()) / 1000.0f);
    return advances;
}

// The font and size must be set before CalcSize, which throws without them. The line space is left
// unset, so the measurement fills it in.
std::shared_ptr<TextRange> measured(const std::shared_ptr<Font>& font, const char16_t* text) {
    auto range = TextRange::Create();
    range->SetText(text);
    range->GetStyleParameters().font = font;
    range->GetStyleParameters().fontSize = 10;
    range->CalcSize();
    return range;
}

// Expected values at 10 points. The width is that of "AVATAR To" with kerning; the other two
// belong to the font and not to the text.
struct RealFont {
    const char* relative;
    float kernedWidth;
    float lineSpace;
    float height;
};

// Both fonts give "AVATAR To" an unkerned width of 54.46, so kerning takes away 4.19 in the first
// and 4.26 in the second.
const RealFont Fonts[] = {{Nimbus, 50.27f, 10.00f, 13.74f}, {Liberation, 50.20f, 10.327f, 11.499f}};

} // namespace

TEST(TextRangeRealFont, MeasuresAsHarfBuzzShapes) {
    // Without the tool every list of advances would be empty and the size checks would fail, so
    // the test is skipped instead.
    if (access(HbShape, X_OK) != 0)
        GTEST_SKIP() << "hb-shape (libharfbuzz-bin) is not installed";
    // Both halves of a pair must hold the same characters, one for the range and one for the
    // command line. The text stands there between single quotes, so it must not contain one.
    const std::pair<const char16_t*, const char*> texts[] = {
        {u"AVATAR To", "AVATAR To"},
        {u"Sphinx of black quartz, judge my vow. The quick brown fox jumps over the lazy dog.",
         "Sphinx of black quartz, judge my vow. The quick brown fox jumps over the lazy dog."}};
    int tested = 0;
    for (const RealFont& real : Fonts) {
        std::string path = VytTest::InstalledFont(real.relative);
        if (path.empty())
            continue;
        ++tested;
        auto font = VytTest::TestSystemFont::Open({path});
        for (const auto& text : texts) {
            // Ligatures are off in both runs, which keeps one glyph per character, so the lists
            // can be compared by index. Kerning is the only difference between them.
            std::vector<float> plain = shapedAdvances(path, text.second, "-kern,-liga");
            std::vector<float> kerned = shapedAdvances(path, text.second, "-liga");
            auto range = measured(font, text.first);
            const TextRange::Metrics metrics = range->GetMetrics();
            // These sizes must be asserted before the loop, which indexes all three lists with the
            // same counter.
            ASSERT_EQ(plain.size(), metrics.size()) << real.relative << ": " << text.second;
            ASSERT_EQ(kerned.size(), metrics.size());
            float kernedSum = 0;
            for (size_t i = 0; i < metrics.size(); ++i) {
                EXPECT_NEAR(metrics[i].advance, plain[i], 2e-3) << real.relative << " unit " << i;
                // The tool adds the kerning of a pair to the left glyph's advance, while the range
                // keeps it as space before the right character. Unit 1 is therefore compared with
                // the difference at glyph 0, and unit 0 has nothing before it.
                float expected = i == 0 ? 0 : kerned[i - 1] - plain[i - 1];
                EXPECT_NEAR(metrics[i].spaceBefore, expected, 2e-3) << real.relative << " unit " << i;
                kernedSum += kerned[i];
            }
            EXPECT_NEAR(range->GetWidth(), kernedSum, 1e-2) << real.relative;

            // Letter spacing 0.05 em at scale 0.8: half a point per gap, scaled.
            auto spaced = TextRange::Create();
            spaced->SetText(text.first);
            spaced->GetStyleParameters().font = font;
            spaced->GetStyleParameters().fontSize = 10;
            spaced->GetStyleParameters().letterSpacing = 0.05f;
            spaced->GetStyleParameters().horizontalScale = 0.8f;
            spaced->CalcSize();
            // Nine characters have 8 gaps. For the first font and "AVATAR To" that gives 0.8 *
            // (50.27 + 0.5 * 8), about 43.42.
            float gaps = static_cast<float>(metrics.size() - 1);
            EXPECT_NEAR(spaced->GetWidth(), 0.8f * (kernedSum + 0.5f * gaps), 1e-2) << real.relative;
        }
    }
    // Counted so that a machine without either font reports a skip and not an empty success.
    if (tested == 0)
        GTEST_SKIP() << "neither fonts-urw-base35 nor fonts-liberation2 is installed";
}

// Uses fixed numbers instead of the shaping tool, so it also runs where only the fonts are
// installed.
TEST(TextRangeRealFont, WidthsAndLineSpaceOfTheTwoFonts) {
    int tested = 0;
    for (const RealFont& real : Fonts) {
        std::string path = VytTest::InstalledFont(real.relative);
        if (path.empty())
            continue;
        ++tested;
        auto font = VytTest::TestSystemFont::Open({path});
        auto range = measured(font, u"AVATAR To");
        EXPECT_NEAR(range->GetWidth(), real.kernedWidth, 5e-3) << real.relative;
        float plain = 0;
        // Leaves out spaceBefore, where the kerning is kept, so the sum is the unkerned width.
        for (const TextRange::CharMetrics& m : range->GetMetrics())
            plain += m.advance;
        EXPECT_NEAR(plain, 54.46f, 5e-3) << real.relative;
        EXPECT_NEAR(range->GetStyleParameters().lineSpace, real.lineSpace, 5e-3) << real.relative;
        EXPECT_NEAR(range->GetHeight(), real.height, 5e-3) << real.relative;

        // A descender reaches below the baseline.
        auto deep = measured(font, u"gy");
        float ascent = 0, descent = 0;
        deep->GetAscentDescent(ascent, descent);
        EXPECT_GT(ascent, 0);
        // Descent is signed: below the baseline is negative.
        EXPECT_LT(descent, -1);
    }
    if (tested == 0)
        GTEST_SKIP() << "neither fonts-urw-base35 nor fonts-liberation2 is installed";
}
