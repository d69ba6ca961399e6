/*
 * Tests a single text range: measuring, breaking, capitals, filling, justification, copying, and
 * conversion to and from the flat text style. Most cases build a range with the fixture's
 * synthetic font, set style parameters and call CalcSize, which fills the width, the height and
 * one metrics element per UTF-16 unit. Widths must agree with those elements, because breaking and
 * justification work on both. Spacing and kerning are given in em, so at size 10 a value of 0.1
 * means 1 unit. Each test gets a new fixture and font, so changed kerning or widths do not carry
 * over.
 */
#include "TestSupport.h"
#include "TextTestFont.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>

using namespace ZRN;
using VytTest::TextTestFont;

namespace {

class TextRangeFixture : public ::testing::Test {
protected:
    // The bad-input test reads the log text, so a log has to exist before any range writes to it.
    void SetUp() override { VytTest::EnsureLog(); }

    std::shared_ptr<TextRange> range(const char16_t* text, float size = 10) {
        auto r = TextRange::Create();
        r->SetText(text);
        r->GetStyleParameters().font = m_font;
        r->GetStyleParameters().fontSize = size;
        return r;
    }

    // The width rebuilt from its parts: the space before each unit and the advance of each. Tests
    // compare it with GetWidth to show that the two have not drifted apart.
    static float metricsSum(const TextRange& r) {
        float sum = 0;
        for (const TextRange::CharMetrics& m : r.GetMetrics())
            sum += m.spaceBefore + m.advance;
        return sum;
    }

    static std::string text(const TextRange& r) {
        std::string out;
        r.GetUnicodeText().toUTF8String(out);
        return out;
    }

    // Returns the message of the library's own exception, or an empty string when nothing is
    // thrown. Any other exception type passes through and fails the test.
    static std::string thrownBy(const std::function<void()>& action) {
        try {
            action();
        } catch (const CommonUtils::Exception& e) {
            return e.getMessageUtf8();
        }
        return std::string();
    }

    std::shared_ptr<TextTestFont> m_font = TextTestFont::Create();
};

} // namespace

TEST_F(TextRangeFixture, PairKerningAndLetterSpacingAtAScale) {
    auto r = range(u"AV");
    r->GetStyleParameters().horizontalScale = 2;
    r->CalcSize();
    ASSERT_EQ(r->GetMetrics().size(), 2u);
    EXPECT_EQ(r->GetMetrics()[0].spaceBefore, 0);
    // The scale of 2 applies to kerning as well as to advances: two advances of 20 less 1 make 39.
    EXPECT_FLOAT_EQ(r->GetMetrics()[1].spaceBefore, -1.0f);
    EXPECT_FLOAT_EQ(r->GetMetrics()[1].advance, 20);
    EXPECT_FLOAT_EQ(r->GetWidth(), 39);

    // Letter spacing before every unit but the first; word spacing on spaces.
    auto spaced = range(u"a b");
    spaced->GetStyleParameters().letterSpacing = 0.1f;
    spaced->GetStyleParameters().wordSpacing = 0.5f;
    spaced->CalcSize();
    EXPECT_FLOAT_EQ(spaced->GetMetrics()[1].spaceBefore, 1);
    // Word spacing of 0.5 em goes into the advance of the space itself, 10 + 5, while letter
    // spacing goes into spaceBefore.
    EXPECT_FLOAT_EQ(spaced->GetMetrics()[1].advance, 15);
    EXPECT_FLOAT_EQ(spaced->GetWidth(), 10 + 1 + 15 + 1 + 10);
    EXPECT_TRUE(spaced->HasSpace());
}

TEST_F(TextRangeFixture, LineSpaceIsFilledInOnce) {
    m_font->lineGap = 0.1f;
    auto r = range(u"a");
    r->GetStyleParameters().verticalScale = 2;
    r->CalcSize();
    EXPECT_FLOAT_EQ(r->GetHeight(), 24);
    // The range had no line space, so CalcSize stores one in its style: ascent 8, depth 2 and gap
    // 1, times the vertical scale of 2.
    EXPECT_FLOAT_EQ(r->GetStyleParameters().lineSpace, 22);
    EXPECT_FLOAT_EQ(r->GetTextLineSpace(false), 22);
    EXPECT_FLOAT_EQ(r->GetTextLineSpace(true), 24);
    // The second measurement uses the stored value.
    r->CalcSize();
    // 44 is the stored line space of 22 times the vertical scale.
    EXPECT_FLOAT_EQ(r->GetHeight(), 44);
}

TEST_F(TextRangeFixture, EmptyRangeMeasuresNothingButItsLine) {
    auto r = range(u"ab ");
    r->CalcSize();
    EXPECT_FLOAT_EQ(r->GetWidth(), 30);
    // Breaking at the last unit and dropping it leaves a tail without text. It is still a range
    // with font and style, not a null pointer.
    std::shared_ptr<TextRange> tail = r->Break(2, true);
    ASSERT_TRUE(tail);
    EXPECT_TRUE(tail->IsEmpty());
    tail->CalcSize();
    EXPECT_EQ(tail->GetWidth(), 0);
    EXPECT_TRUE(tail->GetMetrics().empty());
    // Height and line space come from the font and not from the characters, so an empty tail still
    // holds its line open.
    EXPECT_FLOAT_EQ(tail->GetHeight(), 12);
    EXPECT_FLOAT_EQ(tail->GetStyleParameters().lineSpace, 12);
    r->CalcSize();
    EXPECT_FLOAT_EQ(r->GetWidth(), 20);

    // Its line, split at the trailing space, measures 0 too.
    auto line = TextLine::Create();
    auto spaced = range(u"ab ");
    line->AddChild(spaced);
    line->CalcSize();
    // SplitAt takes the child and an index inside that child, not an index into the whole line.
    std::shared_ptr<TextLine> next = line->SplitAt(spaced.get(), 2, true);
    ASSERT_TRUE(next);
    next->CalcSize();
    EXPECT_EQ(next->GetWidth(), 0);
    line->CalcSize();
    EXPECT_FLOAT_EQ(line->GetWidth(), 20);
}

TEST_F(TextRangeFixture, BreakSplitsTextAndMetrics) {
    struct Case {
        int index;
        bool drop;
        const char* head;
        const char* tail;
    };
    // The unit at the index is dropped or becomes the first of the tail. Index 0 is allowed and
    // leaves an empty head.
    const Case cases[] = {{1, true, "a", "b"}, {1, false, "a", " b"}, {0, false, "", "a b"}, {2, false, "a ", "b"}};
    for (const Case& c : cases) {
        auto r = range(u"a b");
        r->CalcSize();
        std::shared_ptr<TextRange> tail = r->Break(c.index, c.drop);
        ASSERT_TRUE(tail) << c.index;
        EXPECT_EQ(text(*r), c.head);
        EXPECT_EQ(text(*tail), c.tail);
        // Text and metrics are cut at the same index, so their counts must stay equal on both
        // sides or a later break would split them at different characters.
        EXPECT_EQ(r->GetMetrics().size(), static_cast<size_t>(r->GetUnicodeText().length()));
        EXPECT_EQ(tail->GetMetrics().size(), static_cast<size_t>(tail->GetUnicodeText().length()));
        EXPECT_EQ(tail->GetStyleParameters().font, m_font);
    }
    // The length itself, 3, is already out of range, so the last usable index is 2. A refused
    // break returns null and leaves text and metrics as they were.
    for (int index : {3, -1, 10}) {
        auto r = range(u"a b");
        r->CalcSize();
        EXPECT_FALSE(r->Break(index, true)) << index;
        EXPECT_EQ(text(*r), "a b");
        EXPECT_EQ(r->GetMetrics().size(), 3u);
    }
}

TEST_F(TextRangeFixture, CapitalsKeepOneElementPerUnit) {
    m_font->kerning[{u'S', u'S'}] = 0.1f;
    auto r = range(u"stra\u00DFe und");
    r->GetStyleParameters().allCaps = true;
    r->CalcSize();
    const TextRange::Metrics metrics = r->GetMetrics();
    ASSERT_EQ(metrics.size(), 10u);
    EXPECT_EQ(metrics[0].ch, u'S');
    // ß shows as SS: one element with both advances and their kerning.
    EXPECT_EQ(metrics[4].ch, u'\u00DF');
    // Two capitals of 10 and the kerning of 0.1 em between them: 10 + 10 + 1 = 21. The nine other
    // units add 90, which makes the width of 111.
    EXPECT_FLOAT_EQ(metrics[4].advance, 21);
    EXPECT_EQ(metrics[5].ch, u'E');
    EXPECT_FLOAT_EQ(r->GetWidth(), 111);
    EXPECT_FLOAT_EQ(metricsSum(*r), r->GetWidth());

    // The index counts units of the stored text, where the space is at 6. In the shown form
    // "STRASSE UND" it would be at 7, so the metrics must not grow with the capitals.
    std::shared_ptr<TextRange> tail = r->Break(6, true);
    ASSERT_TRUE(tail);
    EXPECT_EQ(text(*tail), "und");
    ASSERT_EQ(tail->GetMetrics().size(), 3u);
    // The stored text keeps its lower case; only the metrics hold the capital that is shown.
    EXPECT_EQ(tail->GetMetrics()[0].ch, u'U');
    EXPECT_EQ(text(*r), "straße");

    // Ligatures and other one-to-many mappings alike.
    auto ligature = range(u"\uFB01x");
    ligature->GetStyleParameters().allCaps = true;
    ligature->CalcSize();
    ASSERT_EQ(ligature->GetMetrics().size(), 2u);
    // The single unit shows as two capitals, so its one element carries both advances.
    EXPECT_FLOAT_EQ(ligature->GetMetrics()[0].advance, 20);
    EXPECT_EQ(ligature->GetMetrics()[1].ch, u'X');
}

TEST_F(TextRangeFixture, SmallCapitalsSplitByCase) {
    auto r = range(u"Abc");
    r->GetStyleParameters().smallCaps = true;
    auto line = TextLine::Create();
    // The parts are added to the line passed in, and the range keeps its own text. Lower-case
    // letters become a range at 0.7 of the size with allCaps in place of smallCaps, so the part
    // would not be split again.
    r->SplitSmallCapitals(*line);
    ASSERT_EQ(line->GetChildren().size(), 2u);
    auto first = std::static_pointer_cast<TextRange>(line->GetChildren()[0]);
    auto second = std::static_pointer_cast<TextRange>(line->GetChildren()[1]);
    EXPECT_EQ(text(*first), "A");
    EXPECT_EQ(first->GetStyleParameters().fontSize, 10);
    EXPECT_EQ(text(*second), "bc");
    EXPECT_FLOAT_EQ(second->GetStyleParameters().fontSize, 7);
    EXPECT_TRUE(second->GetStyleParameters().allCaps);
    EXPECT_FALSE(second->GetStyleParameters().smallCaps);

    r->CalcSize();
    ASSERT_EQ(r->GetMetrics().size(), 3u);
    EXPECT_EQ(r->GetMetrics()[1].ch, u'B');
    EXPECT_FLOAT_EQ(r->GetMetrics()[1].advance, 7);
    // One capital at 10 and two at 7. The metrics still cover the whole range, and the height of
    // 12 is that of the full size.
    EXPECT_FLOAT_EQ(r->GetWidth(), 24);
    EXPECT_FLOAT_EQ(r->GetHeight(), 12);

    // A kerned join becomes the later part's kerning, in its em.
    m_font->kerning[{u'A', u'v'}] = -0.07f;
    auto joined = range(u"Av");
    joined->GetStyleParameters().smallCaps = true;
    auto joinedLine = TextLine::Create();
    joined->SplitSmallCapitals(*joinedLine);
    ASSERT_EQ(joinedLine->GetChildren().size(), 2u);
    // The pair kerns by -0.07 em at size 10, which is -0.7. The later part has size 7, so the same
    // distance is -0.7 / 7 = -0.1 of its em.
    EXPECT_FLOAT_EQ(std::static_pointer_cast<TextRange>(joinedLine->GetChildren()[1])->GetStyleParameters().kerning,
                    -0.1f);
    joined->CalcSize();
    EXPECT_FLOAT_EQ(joined->GetMetrics()[1].spaceBefore, -0.7f);
    EXPECT_FLOAT_EQ(joined->GetWidth(), 10 + 7 - 0.7f);

    // Without the switch nothing is split.
    auto plain = range(u"Abc");
    auto plainLine = TextLine::Create();
    plain->SplitSmallCapitals(*plainLine);
    // The line stays empty, so a caller must be ready to use the range itself when small capitals
    // are off.
    EXPECT_TRUE(plainLine->IsEmpty());
}

TEST_F(TextRangeFixture, SmallCapitalsWithExpandingUnitsKeepEveryCharacter) {
    auto r = range(u"stra\u00DFe und");
    r->GetStyleParameters().smallCaps = true;
    r->CalcSize();
    ASSERT_EQ(r->GetMetrics().size(), 10u);
    // All eleven shown characters, with SS for the sharp s and the space included, are set at 7:
    // 11 * 7 = 77. There are still only 10 elements, one per stored unit.
    EXPECT_FLOAT_EQ(r->GetWidth(), 77);
    std::shared_ptr<TextRange> tail = r->Break(6, true);
    ASSERT_TRUE(tail);
    EXPECT_EQ(text(*tail), "und");
    EXPECT_EQ(tail->GetMetrics().size(), 3u);
}

TEST_F(TextRangeFixture, FillWithRepeatsWhatFits) {
    // A dot is 2 wide at size 10, so five fill 10. With 1 of letter spacing three take 3 * 2 + 2 *
    // 1 = 8 and a fourth would need 11. A character without width would fit without end, hence the
    // zero width below.
    m_font->widths[u'.'] = 0.2f;
    m_font->widths[u'\u200B'] = 0;
    struct Case {
        char16_t ch;
        float letterSpacing;
        float width;
        int count;
        float measured;
    };
    const Case cases[] = {
        {u'.', 0, 10, 5, 10},  {u'.', 0, 1.9f, 0, 0}, {u'.', 0.1f, 10, 3, 8},
        {u'\u200B', 0, 10, 0, 0}, // a fill character without width
        {u'x', -1, 50, 0, 0},     // spacing eating the whole advance
        {u'x', -2, 50, 0, 0},     {u'.', 0, -5, 0, 0},
        {u'.', 0, std::numeric_limits<float>::infinity(), 0, 0},
        {u'.', 0, std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        auto r = range(u"old");
        r->GetStyleParameters().letterSpacing = c.letterSpacing;
        // The result tells whether at least one character fitted. Width and metrics are ready
        // without a CalcSize call.
        EXPECT_EQ(r->FillWith(c.ch, c.width), c.count > 0) << int(c.ch) << " " << c.width;
        // The old text is replaced even when nothing fits, which leaves the range empty but with
        // its height.
        EXPECT_EQ(r->GetUnicodeText().length(), c.count);
        EXPECT_EQ(r->GetMetrics().size(), static_cast<size_t>(c.count));
        EXPECT_FLOAT_EQ(r->GetWidth(), c.measured);
        EXPECT_FLOAT_EQ(r->GetHeight(), 12);
        if (c.count > 0) {
            // Letter spacing goes between fill characters only, never before the first.
            EXPECT_EQ(r->GetMetrics().front().spaceBefore, 0);
        }
    }
}

TEST_F(TextRangeFixture, FontMetricsAtSizeAndScale) {
    auto r = range(u"gy");
    // These two come from the font, whatever the text is. GetAscentDescent looks at the characters
    // instead, which is why it gives 7 and not 8 for "gy".
    EXPECT_FLOAT_EQ(r->GetAscent(), 8);
    EXPECT_FLOAT_EQ(r->GetDescent(), -2);
    // Set to -1 so that an output left unwritten would show up.
    float ascent = -1, descent = -1;
    r->GetAscentDescent(ascent, descent);
    EXPECT_FLOAT_EQ(ascent, 7);
    EXPECT_FLOAT_EQ(descent, -2);

    auto flat = range(u"ab");
    flat->GetStyleParameters().verticalScale = 2;
    flat->GetAscentDescent(ascent, descent);
    // The vertical scale doubles the 7 of the letters. Nothing in "ab" goes below the baseline, so
    // the descent is 0.
    EXPECT_FLOAT_EQ(ascent, 14);
    EXPECT_EQ(descent, 0);

    // A font that gives depths negative is read the same way.
    auto negative = TextTestFont::Create();
    negative->depth = -0.2f;
    r->GetStyleParameters().font = negative;
    r->GetAscentDescent(ascent, descent);
    EXPECT_FLOAT_EQ(descent, -2);
    r->GetStyleParameters().font = m_font;

    auto empty = range(u"");
    empty->GetAscentDescent(ascent, descent);
    EXPECT_EQ(ascent, 0);
    EXPECT_EQ(descent, 0);

    EXPECT_FLOAT_EQ(r->GetUnderlinePosition(), -1);
    EXPECT_FLOAT_EQ(r->GetUnderlineThickness(), 0.5f);
    r->GetStyleParameters().hasUnderlinePosition = true;
    r->GetStyleParameters().underlinePosition = 3;
    r->GetStyleParameters().hasUnderlineThickness = true;
    r->GetStyleParameters().underlineThickness = 0.25f;
    // The style counts its underline position downwards, so 3 is reported as -3; the thickness is
    // passed on unchanged. Each value replaces the font's once its own flag is set.
    EXPECT_FLOAT_EQ(r->GetUnderlinePosition(), -3);
    EXPECT_FLOAT_EQ(r->GetUnderlineThickness(), 0.25f);
}

TEST_F(TextRangeFixture, WidthChangesOfJustification) {
    auto r = range(u"a b c");
    r->CalcSize();
    // Scaling acts on the stored metrics and the style together, so no new measurement is needed:
    // 50 becomes 25.
    r->ScaleHorizontally(0.5f);
    EXPECT_FLOAT_EQ(r->GetWidth(), 25);
    EXPECT_FLOAT_EQ(r->GetStyleParameters().horizontalScale, 0.5f);
    EXPECT_FLOAT_EQ(metricsSum(*r), 25);

    auto spaces = range(u"a b c");
    spaces->CalcSize();
    // Set after measuring, so the width of 50 does not contain it. DistributeToSpaces replaces it:
    // 10 over two spaces is 5 each, or 0.5 em.
    spaces->GetStyleParameters().wordSpacing = 3;
    spaces->DistributeToSpaces(10);
    EXPECT_FLOAT_EQ(spaces->GetStyleParameters().wordSpacing, 0.5f);
    EXPECT_FLOAT_EQ(spaces->GetWidth(), 60);
    // Measuring again must give the same width, which shows that the spacing stored in em matches
    // the width that was added.
    spaces->CalcSize();
    EXPECT_FLOAT_EQ(spaces->GetWidth(), 60);

    auto noSpaces = range(u"abc");
    noSpaces->CalcSize();
    // With no space to widen, the call changes neither the width nor the style.
    noSpaces->DistributeToSpaces(10);
    EXPECT_FLOAT_EQ(noSpaces->GetWidth(), 30);
    EXPECT_EQ(noSpaces->GetStyleParameters().wordSpacing, 0);

    // Three letters have two gaps, so each gets 2, which is 0.2 em.
    noSpaces->DistributeToLetters(4);
    EXPECT_FLOAT_EQ(noSpaces->GetStyleParameters().letterSpacing, 0.2f);
    EXPECT_FLOAT_EQ(noSpaces->GetWidth(), 34);
    noSpaces->CalcSize();
    EXPECT_FLOAT_EQ(noSpaces->GetWidth(), 34);

    auto single = range(u"a");
    single->CalcSize();
    // A single letter has no gap to put the spacing in, yet the width still grows by 5.
    single->DistributeToLetters(5);
    EXPECT_EQ(single->GetStyleParameters().letterSpacing, 0);
    EXPECT_FLOAT_EQ(single->GetWidth(), 15);

    // Without a size or a scale the spacing stays, the width still grows.
    for (auto setUp : {+[](TextStyleParameters& p) { p.fontSize = 0; },
                       +[](TextStyleParameters& p) { p.horizontalScale = 0; }}) {
        auto flat = range(u"a b");
        flat->CalcSize();
        // Applied only after measuring, because CalcSize throws for a size of 0. Turning the added
        // width into em would mean dividing by this zero.
        setUp(flat->GetStyleParameters());
        flat->GetStyleParameters().wordSpacing = 0.25f;
        flat->DistributeToSpaces(6);
        flat->DistributeToLetters(6);
        EXPECT_FLOAT_EQ(flat->GetStyleParameters().wordSpacing, 0.25f);
        EXPECT_EQ(flat->GetStyleParameters().letterSpacing, 0);
        // 30 and twice 6.
        EXPECT_FLOAT_EQ(flat->GetWidth(), 42);
    }
}

TEST_F(TextRangeFixture, TextAndCopies) {
    auto r = range(u"ab");
    r->AppendText(u"c");
    EXPECT_EQ(text(*r), "abc");
    // The returned buffer ends with a zero right after the three units.
    EXPECT_EQ(r->GetText()[3], 0);
    r->GetStyleParameters().familyHint = "hint";
    r->CalcSize();
    auto copy = std::static_pointer_cast<TextRange>(r->Clone(false));
    EXPECT_EQ(text(*copy), "abc");
    EXPECT_EQ(copy->GetMetrics().size(), 3u);
    EXPECT_FLOAT_EQ(copy->GetWidth(), 30);
    EXPECT_EQ(copy->GetStyleParameters().font, m_font);
    // The family hint is the one field here that does not go along with the clone; the font
    // itself, the metrics and the width do.
    EXPECT_TRUE(copy->GetStyleParameters().familyHint.empty());
    r->SetText(icu::UnicodeString(u"x"));
    EXPECT_EQ(text(*copy), "abc");
}

TEST_F(TextRangeFixture, WidthsAndPairsAreReadOncePerFontAndSize) {
    auto first = range(u"abababab");
    first->CalcSize();
    int asked = m_font->requests;
    // Two letter widths and the two pairs "ab" and "ba", however often they repeat.
    EXPECT_LE(asked, 4);
    auto second = range(u"babababa");
    second->CalcSize();
    EXPECT_EQ(m_font->requests, asked);
    auto larger = range(u"ab", 20);
    larger->CalcSize();
    // Values are kept per size, so the same letters at 20 have to be asked for again.
    EXPECT_GT(m_font->requests, asked);
    EXPECT_FLOAT_EQ(larger->GetWidth(), 40);
    // The size set last is the range's even after other sizes.
    EXPECT_FLOAT_EQ(m_font->GetSize(), 20);
}

TEST_F(TextRangeFixture, BadInput) {
    auto r = range(u"abc");
    // The cast picks the pointer overload, since SetText also takes a Unicode string.
    EXPECT_EQ(thrownBy([&] { r->SetText(static_cast<const char16_t*>(nullptr)); }), "Null range text");
    EXPECT_EQ(thrownBy([&] { r->AppendText(nullptr); }), "Null text to append");
    EXPECT_EQ(text(*r), "abc");

    auto noFont = TextRange::Create();
    noFont->SetText(u"lonely");
    noFont->GetStyleParameters().fontSize = 10;
    EXPECT_EQ(thrownBy([&] { noFont->CalcSize(); }), "Null font");
    // The exception gives only the cause; the log also names the text, which helps to find the
    // range in a document.
    EXPECT_NE(VytTest::LogText().find("Null Font in range [lonely]"), std::string::npos);
    EXPECT_EQ(thrownBy([&] { noFont->FillWith(u'.', 10); }), "Null font");
    EXPECT_NE(VytTest::LogText().find("Null Font in fill range"), std::string::npos);
    // The plain getters answer 0 without a font, where measuring and filling throw.
    EXPECT_EQ(noFont->GetTextLineSpace(true), 0);
    EXPECT_EQ(noFont->GetAscent(), 0);

    for (float size : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        auto font = TextTestFont::Create();
        auto bad = TextRange::Create();
        bad->SetText(u"a");
        bad->GetStyleParameters().font = font;
        bad->GetStyleParameters().fontSize = size;
        // Turns small capitals on for the NaN size alone, so that the check is also exercised for
        // a range that would be split.
        bad->GetStyleParameters().smallCaps = std::isnan(size);
        // The plus signs turn the lambdas into plain function pointers, which gives the list a
        // single element type.
        for (auto action : {+[](TextRange& t) { t.CalcSize(); }, +[](TextRange& t) { t.FillWith(u'.', 5); },
                            +[](TextRange& t) { t.GetTextLineSpace(true); }}) {
            std::string message = thrownBy([&] { action(*bad); });
            // Searching backwards from position 0 can match only at the start, so this tests a
            // prefix and leaves the rest of the message open.
            EXPECT_EQ(message.rfind("Invalid font size", 0), 0u) << size << ": " << message;
        }
        // The size is checked before the font is asked for anything, so a bad size never reaches
        // it.
        EXPECT_EQ(font->requests, 0);
        EXPECT_TRUE(std::isfinite(bad->GetWidth()));
    }
}

TEST_F(TextRangeFixture, FlatTextStateMatrixAndSpacing) {
    struct Case {
        const char* name;
        float hScale;
        float vScale;
        bool flipY;
        Matrix matrix;
        float horizontalScaling;
    };
    // With a vertical scale of 1, the horizontal scale is written as a percentage, 0.8 as 80, and
    // the matrix stays unscaled. Any other vertical scale puts both into the matrix and leaves the
    // percentage at 100, so the horizontal scale is never applied twice. Flipping y negates only
    // the vertical entry, and the position goes in as it is.
    for (const Case& c : std::vector<Case>{
             {"plain", 1, 1, false, Matrix(1, 0, 0, 1, 30, 40), 100},
             {"y down", 1, 1, true, Matrix(1, 0, 0, -1, 30, 40), 100},
             {"horizontal scale goes to Tz", 0.8f, 1, true, Matrix(1, 0, 0, -1, 30, 40), 80},
             {"vertical scale: both in the matrix", 0.8f, 1.5f, false, Matrix(0.8f, 0, 0, 1.5f, 30, 40), 100},
             {"vertical scale, y down", 2, 0.5f, true, Matrix(2, 0, 0, -0.5f, 30, 40), 100},
         }) {
        SCOPED_TRACE(c.name);
        auto r = range(u"ab", 10);
        r->SetPosition(30, 40);
        r->GetStyleParameters().horizontalScale = c.hScale;
        r->GetStyleParameters().verticalScale = c.vScale;

        TextStyle out;
        // Filled with leftovers on purpose, to show that FillTextStyle resets the record instead
        // of adding to it.
        out.leading = 5;
        out.rise = 2;
        out.charSpacing = 7;
        out.continuesPrevious = true;
        TextStyle& result = r->FillTextStyle(out, c.flipY);
        // The record passed in is returned by reference, so a caller can read a field from the
        // call directly.
        EXPECT_EQ(&result, &out);
        EXPECT_EQ(out.matrix, c.matrix);
        EXPECT_FLOAT_EQ(out.horizontalScaling, c.horizontalScaling);
        EXPECT_EQ(out.font, m_font);
        EXPECT_EQ(out.fontSize, 10.0f);
        // Everything else starts from the defaults.
        EXPECT_EQ(out.leading, 0.0f);
        EXPECT_EQ(out.rise, 0.0f);
        EXPECT_EQ(out.charSpacing, 0.0f);
        EXPECT_EQ(out.wordSpacing, 0.0f);
        EXPECT_FALSE(out.continuesPrevious);
    }

    // Spacing in em becomes spacing in text space units.
    auto spaced = range(u"a b", 12);
    // At size 12, 0.25 em is 3 and -0.5 em is -6.
    spaced->GetStyleParameters().letterSpacing = 0.25f;
    spaced->GetStyleParameters().wordSpacing = -0.5f;
    TextStyle out;
    spaced->FillTextStyle(out, false);
    EXPECT_FLOAT_EQ(out.charSpacing, 3.0f);
    EXPECT_FLOAT_EQ(out.wordSpacing, -6.0f);
}

TEST_F(TextRangeFixture, FlatTextRenderModeFromPainting) {
    auto gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    ColorInstance ink(gray);
    ink.SetComponents(std::vector<float>{0.5f});

    struct Case {
        const char* name;
        bool fill;
        bool stroke;
        bool clip;
        bool hidden;
        int32_t mode;
    };
    // Hidden is tested first, then clip, then the colours: fill gives 0, stroke 1, both 2 and
    // neither 3. Hidden text shares mode 3 with text that has no colour.
    for (const Case& c : std::vector<Case>{
             {"fill", true, false, false, false, 0},
             {"stroke", false, true, false, false, 1},
             {"fill and stroke", true, true, false, false, 2},
             {"no colour", false, false, false, false, 3},
             {"clip wins over colours", true, true, true, false, 7},
             {"hidden wins over colours", true, true, false, true, 3},
             {"hidden wins over clip", true, false, true, true, 3},
         }) {
        SCOPED_TRACE(c.name);
        auto r = range(u"a");
        TextStyleParameters& params = r->GetStyleParameters();
        // A colour counts by being set at all, whatever its value, so a case without one must
        // leave the field untouched.
        if (c.fill)
            params.pathStyle.fillColor = ink;
        if (c.stroke)
            params.pathStyle.strokeColor = ink;
        params.pathStyle.clip = c.clip;
        params.hidden = c.hidden;
        TextStyle out;
        EXPECT_EQ(r->FillTextStyle(out, false).renderMode, c.mode);
    }
}

TEST_F(TextRangeFixture, FlatTextRoundTripThroughTheStyleRecord) {
    // A flat-text run read into a range and written back keeps its mode.
    auto gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
    PathStyle paint;
    // Both colours are offered for every mode, so the conversion has to keep only those the mode
    // paints with. If it kept both, mode 0 would come back as 2.
    paint.fillColor = ColorInstance(gray);
    paint.strokeColor = ColorInstance(gray);
    for (int32_t mode : {0, 1, 2, 3, 7}) {
        SCOPED_TRACE(mode);
        TextStyle flat;
        flat.font = m_font;
        flat.fontSize = 9;
        flat.renderMode = mode;
        auto r = TextRange::Create();
        r->GetStyleParameters().SetFromTextStyle(flat, paint);
        TextStyle back;
        // The range has no text and was never measured: writing the style needs only the
        // parameters.
        r->FillTextStyle(back, false);
        EXPECT_EQ(back.renderMode, mode);
        EXPECT_EQ(back.font, m_font);
        EXPECT_EQ(back.fontSize, 9.0f);
    }
}
