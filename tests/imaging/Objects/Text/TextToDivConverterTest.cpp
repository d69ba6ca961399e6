/*
 * Checks how flat text, as PDF operators build it, turns into frames, each with a matrix. Two
 * routes are tested: converting, where a span with a new position or paint gets a frame of its
 * own, and merging, where runs that touch on one baseline share a frame. The fixture's show() and
 * more() fill a text, convert() or merge() puts the result into divs and matrices, and texts() or
 * rangesOf() reads it back. Merging can also refuse, and then must leave the output as it was and
 * say why in the log.
 */
#include "../../FontManagement/FontTestSupport.h"
#include "TestSupport.h"
#include "TextTestFont.h"

#include "common/String/String.h"
#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextToDivConverter.h"
#include "imaging/Objects/TextSpan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ZRN;

namespace {

using US = icu::UnicodeString;
using Frames = std::vector<std::shared_ptr<TextDiv>>;

std::string utf8(const US& s) { return CommonUtils::String::UTF16ToUTF8(s); }

// Goes down from frame to paragraph, line and unit, and keeps the order in which they are stored.
// Units of a type other than TextRange are passed over.
std::vector<std::shared_ptr<TextRange>> rangesOf(const TextDiv& div) {
    std::vector<std::shared_ptr<TextRange>> out;
    for (const auto& paragraph : div.GetChildren())
        for (const auto& line : paragraph->GetChildren())
            for (const auto& unit : line->GetChildren())
                if (auto range = std::dynamic_pointer_cast<TextRange>(unit))
                    out.push_back(range);
    return out;
}

std::string textOf(const TextDiv& div) {
    std::string out;
    for (const auto& range : rangesOf(div))
        out += utf8(range->GetUnicodeText());
    return out;
}

void expectMatrix(const Matrix& m, const Matrix& expected, const std::string& what) {
    const float got[] = {m.a, m.b, m.c, m.d, m.e, m.f};
    const float want[] = {expected.a, expected.b, expected.c, expected.d, expected.e, expected.f};
    // Positions are summed from rounded widths such as 14 / 3, so exact equality could fail.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(got[i], want[i], 0.01f) << what << " element " << i;
}

// Flat text as the text operators build it; the test font makes "Hel" at
// size 12 exactly 14 wide and a space 3.3 wide.
class TextToDivFixture : public ::testing::Test {
protected:
    void SetUp() override {
        VytTest::EnsureLog();
        // Advances are in ems: 14 / 36 x 12 = 4.667 for a character, and three of them make 14.
        font->advance = 14.0f / 36.0f;
        font->widths[u' '] = 3.3f / 12.0f;
        // Same metrics as the first font, so that a test with both differs in the font object
        // alone and not in where runs end.
        other->advance = font->advance;
        other->widths = font->widths;
    }

    PathStyle paint(float gray) {
        PathStyle style;
        style.fillColor = ColorInstance(m_gray);
        style.fillColor.SetComponents(std::vector<float>{gray});
        return style;
    }
    TextStyle at(float x, float y, float size = 12, std::shared_ptr<Font> with = nullptr) {
        TextStyle style;
        style.font = with ? with : font;
        style.fontSize = size;
        style.matrix = Matrix(1, 0, 0, 1, x, y);
        return style;
    }
    // A positioned show: Td (or Tm) then Tj.
    static void show(Text& text, const TextStyle& style, const US& s, float offset = 0) {
        // False makes the style's matrix the new position. Tests that change a style in the middle
        // of a run call SetTextStyle with true instead, and the text goes on from where it stands.
        text.SetTextStyle(style, false);
        // The offset is in ems and has the sign used by TJ, where a negative one widens the gap:
        // -0.25 at size 12 moves the text 3 to the right.
        text.AppendText(&s, offset);
    }
    // A show that continues where the text position stands.
    static void more(Text& text, const US& s, float offset = 0) { text.AppendText(&s, offset); }
    // Width at size 12 of n characters of the test font, and of a text.
    static float width(int n) { return n * 14.0f / 3.0f; }
    static float width(const US& s) {
        float w = 0;
        // Pair kerning is left out, so this fits text without AV. For "lo w" it gives 3 x 4.667 +
        // 3.3 = 17.3.
        for (int i = 0; i < s.length(); ++i)
            w += s.charAt(i) == u' ' ? 3.3f : width(1);
        return w;
    }

    Frames divs;
    std::vector<Matrix> matrices;
    void convert(const Text& text, const Matrix& matrix = Matrix()) {
        divs.clear();
        matrices.clear();
        TextToDivConverter(fonts.get(), 0).Convert(text, matrix, divs, matrices);
        // A failed ASSERT leaves just this helper; the calling test goes on.
        ASSERT_EQ(divs.size(), matrices.size());
    }
    bool merge(const Text& text, const Matrix& matrix = Matrix()) {
        divs.clear();
        matrices.clear();
        bool done = TextToDivConverter(fonts.get(), 0).ConvertAndMerge(text, matrix, divs, matrices);
        EXPECT_EQ(divs.size(), matrices.size());
        return done;
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& div : divs)
            out.push_back(textOf(*div));
        return out;
    }

    std::shared_ptr<FontManager> fonts = FontManager::Create();
    std::shared_ptr<VytTest::TextTestFont> font = VytTest::TextTestFont::Create();
    std::shared_ptr<VytTest::TextTestFont> other = VytTest::TextTestFont::Create();
    std::shared_ptr<DeviceColorSpace> m_gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
};

TEST_F(TextToDivFixture, SizeNormalisationWorksOnACopy) {
    struct Case {
        const char* name;
        Matrix textMatrix;
        float size;
        float rangeSize;
        Matrix frameMatrix;
    };
    // With size 1 and a scale of 12 the scale moves into the size, 1 x 12 = 12, and the matrix is
    // left with 1. In the other two cases, a scale below 1 and a size of 12, both stay as they
    // are. The given matrix then adds its shift: 100 + 5 and 700 + 6.
    const Case cases[] = {
        {"scaled size 1", Matrix(12, 0, 0, 12, 100, 700), 1, 12, Matrix(1, 0, 0, 1, 105, 706)},
        {"shrunk size 1", Matrix(0.5f, 0, 0, 0.5f, 0, 0), 1, 1, Matrix(0.5f, 0, 0, 0.5f, 5, 6)},
        {"size 12", Matrix(2, 0, 0, 2, 10, 10), 12, 12, Matrix(2, 0, 0, 2, 15, 16)},
    };
    const Matrix given(1, 0, 0, 1, 5, 6);
    for (const Case& c : cases) {
        auto text = Text::Create();
        TextStyle style = at(0, 0, c.size);
        style.matrix = c.textMatrix;
        show(*text, style, u"abc");
        // Both routes run on the same text, so a first pass that changed the span would show up in
        // the second.
        for (bool merged : {false, true}) {
            if (merged)
                ASSERT_TRUE(merge(*text, given)) << c.name;
            else
                convert(*text, given);
            ASSERT_EQ(divs.size(), 1u) << c.name;
            auto ranges = rangesOf(*divs[0]);
            ASSERT_EQ(ranges.size(), 1u) << c.name;
            EXPECT_FLOAT_EQ(ranges[0]->GetStyleParameters().fontSize, c.rangeSize) << c.name;
            expectMatrix(matrices[0], c.frameMatrix, c.name);
            // The span keeps its style: a later save sees the text as it was.
            const TextStyle& kept = text->GetSpans().front()->GetStyle();
            EXPECT_EQ(kept.fontSize, c.size) << c.name;
            EXPECT_EQ(kept.matrix, c.textMatrix) << c.name;
        }
    }
}

TEST_F(TextToDivFixture, ConvertCarriesAdjustmentsAsKerningAndCharSpacingAsLetterSpacing) {
    auto text = Text::Create();
    TextStyle style = at(0, 0);
    // Given in text units; the range holds it relative to the size, 1.2 / 12 = 0.1.
    style.charSpacing = 1.2f;
    show(*text, style, u"a");
    // The adjustment splits the text into two ranges of one frame, and its sign turns, from -0.25
    // to a kerning of 0.25. The second range is expected at 4.667 + 0.25 x 12 = 7.667.
    more(*text, u"bc", -0.25f);
    convert(*text);
    ASSERT_EQ(divs.size(), 1u);
    auto ranges = rangesOf(*divs[0]);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(utf8(ranges[0]->GetUnicodeText()), "a");
    EXPECT_EQ(utf8(ranges[1]->GetUnicodeText()), "bc");
    EXPECT_FLOAT_EQ(ranges[0]->GetStyleParameters().kerning, 0);
    EXPECT_FLOAT_EQ(ranges[1]->GetStyleParameters().kerning, 0.25f);
    EXPECT_FLOAT_EQ(ranges[1]->GetStyleParameters().letterSpacing, 0.1f);
    // The frame's matrix holds the text position, which lies on the baseline, so the frame has to
    // hang from its first baseline.
    EXPECT_EQ(divs[0]->GetVerticalAlign(), TextDiv::AlignFirstBaseline);
    // Resolved and justified: the second range stands after the first, its
    // kerning before it.
    EXPECT_NEAR(ranges[1]->GetX(), width(1) + 0.25f * 12, 0.01f);
}

TEST_F(TextToDivFixture, ConvertStartsAContinuingSpanWhereThePreviousFrameEnds) {
    auto text = Text::Create();
    show(*text, at(100, 700), u"Hel");
    text->SetPathStyle(paint(0.5f));
    more(*text, u"lo");
    const Matrix given(2, 0, 0, 2, 10, 20);
    convert(*text, given);
    ASSERT_EQ(texts(), (std::vector<std::string>{"Hel", "lo"}));
    expectMatrix(matrices[0], Matrix(2, 0, 0, 2, 210, 1420), "first");
    // The given matrix maps 100, 700 to 210, 1420. The width of Hel, 14, is doubled by its scale,
    // so the second frame starts at 238.
    expectMatrix(matrices[1], Matrix(2, 0, 0, 2, 210 + 2 * 14, 1420), "second");
    // The span's own matrix still holds the line start.
    EXPECT_EQ(text->GetSpans().back()->GetStyle().matrix, Matrix(1, 0, 0, 1, 100, 700));
}

TEST_F(TextToDivFixture, MergesRunsOnOneBaseline) {
    struct Case {
        const char* name;
        std::function<void(Text&)> build;
        std::vector<std::string> frames;
    };
    // In the horizontal cases Hel ends at 100 + 14 = 114. A gap below half a space, 3.3 / 2 =
    // 1.65, still joins: 115.6 leaves 1.6 and joins, 120 leaves 6 and does not. An overlap joins
    // too, as at 110. A change of font, size or baseline keeps runs apart.
    const Case cases[] = {
        {"touching", [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(114, 700), u"lo"); }, {"Hello"}},
        {"gap of 6", [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(120, 700), u"lo"); }, {"Hel", "lo"}},
        {"gap under half a space",
         [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(115.6f, 700), u"lo"); },
         {"Hello"}},
        {"overlap", [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(110, 700), u"lo"); }, {"Hello"}},
        {"same x, other y", [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(100, 680), u"lo"); },
         {"Hel", "lo"}},
        {"other font", [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(114, 700, 12, other), u"lo"); },
         {"Hel", "lo"}},
        {"other size", [&](Text& t) { show(t, at(100, 700), u"Hel"), show(t, at(114, 700, 10), u"lo"); },
         {"Hel", "lo"}},
        {"three in a row",
         [&](Text& t) {
             show(t, at(100, 700), u"Hel"), show(t, at(114, 700), u"lo"), show(t, at(114 + width(2), 700), u"!");
         },
         {"Hello!"}},
        {"vertical, one above the other",
         [&](Text& t) {
             TextStyle up = at(100, 700);
             // A quarter turn: text advances along y, so the next run starts at 700 + 14 = 714
             // with x unchanged.
             up.matrix = Matrix(0, 1, -1, 0, 100, 700);
             show(t, up, u"Hel");
             up.matrix = Matrix(0, 1, -1, 0, 100, 714);
             show(t, up, u"lo");
         },
         {"Hello"}},
    };
    for (const Case& c : cases) {
        auto text = Text::Create();
        c.build(*text);
        ASSERT_TRUE(merge(*text)) << c.name;
        EXPECT_EQ(texts(), c.frames) << c.name;
        expectMatrix(matrices[0], text->GetSpans().front()->GetStyle().matrix, c.name);
    }
}

TEST_F(TextToDivFixture, RunsJoinRangesOfOneAppearance) {
    auto text = Text::Create();
    TextStyle style = at(100, 700);
    show(*text, style, u"ab");
    style.charSpacing = 1;
    // Keeps the text position, so cd follows ab. Character spacing and the adjustment before cd
    // are no part of the appearance, and the two join; the paint set next is, and splits off ef.
    text->SetTextStyle(style, true);
    more(*text, u"cd", -0.5f);
    text->SetPathStyle(paint(0.5f));
    more(*text, u"ef");
    ASSERT_TRUE(merge(*text));
    ASSERT_EQ(divs.size(), 1u);
    auto ranges = rangesOf(*divs[0]);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(utf8(ranges[0]->GetUnicodeText()), "abcd");
    EXPECT_EQ(utf8(ranges[1]->GetUnicodeText()), "ef");
    // Runs drop TJ adjustments and character spacing.
    EXPECT_EQ(ranges[0]->GetStyleParameters().kerning, 0);
    EXPECT_EQ(ranges[0]->GetStyleParameters().letterSpacing, 0);
    EXPECT_EQ(divs[0]->GetTotalLineCount(), 1);
}

TEST_F(TextToDivFixture, MergedFragmentKeepsAllItsRanges) {
    auto text = Text::Create();
    show(*text, at(100, 700), u"Hel");
    show(*text, at(114, 700), u"lo");
    text->SetPathStyle(paint(0.5f));
    // The second fragment now has two ranges, lo in the first paint and the rest in gray.
    more(*text, u" w");
    // Continues the grey range: the anchor is the fragment's last range.
    TextStyle next = at(114 + width(u"lo w"), 700);
    show(*text, next, u"!");
    text->GetSpans().back()->GetPathStyle() = paint(0.5f);
    ASSERT_TRUE(merge(*text));
    ASSERT_EQ(divs.size(), 1u);
    auto ranges = rangesOf(*divs[0]);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(utf8(ranges[0]->GetUnicodeText()), "Hello");
    EXPECT_EQ(utf8(ranges[1]->GetUnicodeText()), " w!");
    EXPECT_EQ(ranges[1]->GetStyleParameters().pathStyle.fillColor, paint(0.5f).fillColor);
    // Laid out for output: measured after the merge.
    EXPECT_NEAR(ranges[0]->GetWidth(), width(5), 0.01f);
    // Counted from the frame's start: Hello is 5 x 4.667 = 23.33 wide. A width kept from before
    // the merge would still give the 14 of Hel.
    EXPECT_NEAR(ranges[1]->GetX(), width(5), 0.01f);
}

TEST_F(TextToDivFixture, PdfCharactersAreNeverTags) {
    // Read as tags these would lose characters: {B}x would come back as x.
    const char16_t* literals[] = {u"a<b>c", u"{B}x", u"{D v}", u"<S 20>", u"{/NOSCRIPT}{B}"};
    for (const char16_t* literal : literals) {
        const US l(literal);
        const std::string expected = utf8(l);
        // Alone, between TJ adjustments, and merged from two fragments.
        auto alone = Text::Create();
        show(*alone, at(100, 700), l);
        auto adjusted = Text::Create();
        show(*adjusted, at(100, 700), u"[");
        more(*adjusted, l, -0.1f);
        more(*adjusted, u"]", 0.2f);
        auto twice = Text::Create();
        show(*twice, at(100, 700), l);
        show(*twice, at(100 + width(l), 700), l);

        convert(*alone);
        EXPECT_EQ(texts(), std::vector<std::string>{expected});
        convert(*adjusted);
        EXPECT_EQ(texts(), std::vector<std::string>{"[" + expected + "]"});
        ASSERT_TRUE(merge(*alone));
        EXPECT_EQ(texts(), std::vector<std::string>{expected});
        ASSERT_TRUE(merge(*adjusted));
        EXPECT_EQ(texts(), std::vector<std::string>{"[" + expected + "]"});
        ASSERT_TRUE(merge(*twice));
        EXPECT_EQ(texts(), std::vector<std::string>{expected + expected});
        // Equal text does not show that the mark survived the joining, so it is checked on the
        // ranges as well.
        for (const auto& range : rangesOf(*divs[0]))
            EXPECT_TRUE(range->IsLiteral()) << expected;
    }
}

TEST_F(TextToDivFixture, ConvertAndMergeIsAllOrNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::function<void(Text&)> second;
        std::string message;
    };
    // Hel at 100 converts well by itself; what the second text adds makes the whole merge fail.
    // The message for NaN is matched without a number, as its printed form differs between
    // platforms.
    const Case cases[] = {
        {"no font",
         [&](Text& t) {
             TextStyle fontless = at(300, 700);
             fontless.font.reset();
             show(t, fontless, u"x");
         },
         "Null font in paramaters"},
        {"size 0", [&](Text& t) { show(t, at(300, 700, 0), u"x"); }, "Invalid font size 0.000000"},
        {"size NaN", [&](Text& t) { show(t, at(300, 700, nan), u"x"); }, "Invalid font size"},
        {"size -12 after 12 in one run",
         [&](Text& t) {
             show(t, at(300, 700), u"x");
             // By itself a negative size is turned by half a circle, as the next test shows. Here
             // the run already stands on the matrix of a positive size, so the change of sign
             // within it is refused.
             TextStyle flipped = at(300, 700, -12);
             t.SetTextStyle(flipped, true);
             more(t, u"y");
         },
         "Invalid font size -12.000000"},
    };
    for (const Case& c : cases) {
        auto text = Text::Create();
        show(*text, at(100, 700), u"Hel");
        c.second(*text);
        // Marks that must survive: the frame is compared by pointer, and the call goes to the
        // converter directly because merge() would clear both lists first.
        Frames before{TextDiv::Create()};
        std::vector<Matrix> beforeMatrices{Matrix(1, 2, 3, 4, 5, 6)};
        divs = before;
        matrices = beforeMatrices;
        // The log keeps what earlier calls wrote, so only the part added from here on is searched.
        const size_t logged = VytTest::LogText().size();
        EXPECT_FALSE(TextToDivConverter(fonts.get(), 0).ConvertAndMerge(*text, Matrix(), divs, matrices)) << c.name;
        EXPECT_EQ(divs, before) << c.name;
        EXPECT_EQ(matrices, beforeMatrices) << c.name;
        const std::string log = VytTest::LogText().substr(logged);
        EXPECT_NE(log.find("ConvertAndMerge(): Exception: "), std::string::npos) << c.name;
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name;
    }

    // A run cannot start with a continuing span.
    auto text = Text::Create();
    TextStyle continuing = at(100, 700);
    continuing.continuesPrevious = true;
    show(*text, continuing, u"x");
    const size_t logged = VytTest::LogText().size();
    EXPECT_FALSE(merge(*text));
    EXPECT_TRUE(divs.empty());
    EXPECT_NE(VytTest::LogText().find("No matrix", logged), std::string::npos);
}

TEST_F(TextToDivFixture, SpanSizes) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Negative: turned by half a circle where the flat text is drawn.
    auto negative = Text::Create();
    TextStyle style = at(100, 700, -12);
    style.charSpacing = 1.2f;
    show(*negative, style, u"abc");
    for (bool merged : {false, true}) {
        if (merged) {
            ASSERT_TRUE(merge(*negative));
        } else {
            convert(*negative);
        }
        ASSERT_EQ(divs.size(), 1u);
        auto ranges = rangesOf(*divs[0]);
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_FLOAT_EQ(ranges[0]->GetStyleParameters().fontSize, 12);
        if (!merged) {
            // 1.2 / -12 = -0.1: the spacing is divided by the signed size, while the size itself
            // becomes positive and the turn goes into the matrix. Merged runs drop the spacing, so
            // nothing is checked there.
            EXPECT_FLOAT_EQ(ranges[0]->GetStyleParameters().letterSpacing, -0.1f);
        }
        // A half turn about the text position, so 100, 700 stays.
        expectMatrix(matrices[0], Matrix(-1, 0, 0, -1, 100, 700), merged ? "merged" : "converted");
    }

    // 0 and not finite show nothing: no frame alone, flat text when merging.
    for (float size : {0.0f, nan, std::numeric_limits<float>::infinity()}) {
        auto text = Text::Create();
        show(*text, at(100, 700, size), u"abc");
        convert(*text);
        EXPECT_TRUE(divs.empty()) << size;
        // The false tells the caller to keep the flat text, where converting just gives no frame.
        EXPECT_FALSE(merge(*text)) << size;
        EXPECT_TRUE(divs.empty()) << size;
    }

    // A state without text neither merges nor gives a frame, whatever its size.
    auto empty = Text::Create();
    show(*empty, at(100, 700), u"Hel");
    // Changes the state without showing text. With text, size 0 would make the merge fail, as
    // above.
    empty->SetTextStyle(at(300, 700, 0), false);
    convert(*empty);
    EXPECT_EQ(texts(), std::vector<std::string>{"Hel"});
    ASSERT_TRUE(merge(*empty));
    EXPECT_EQ(texts(), std::vector<std::string>{"Hel"});
}

// Fonts of flat text stay, whatever their weight or slant: the resolver's
// context finds no other.
TEST(TextToDivRealFonts, DejaVuFontsStay) {
    VytTest::EnsureLog();
    if (!CommonUtils::SystemService::GetProvider())
        VytTest::FakeSystemService::Install();
    const char* files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                           "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf"};
    // Checked before anything is loaded: a missing file skips the test and does not fail it.
    for (const char* file : files)
        if (access(file, R_OK) != 0)
            GTEST_SKIP() << "fonts-dejavu-core/-extra not installed: " << file;
    auto fonts = FontManager::Create();
    auto text = Text::Create();
    std::vector<std::shared_ptr<Font>> loaded;
    float x = 100;
    for (const char* file : files) {
        loaded.push_back(fonts->LoadFont({file}, "", true));
        ASSERT_TRUE(loaded.back());
        // The manager knows the faces loaded so far, so a lookup by weight or slant would have
        // another one to pick.
        fonts->AddFont(loaded.back());
        TextStyle style;
        style.font = loaded.back();
        style.fontSize = 12;
        style.matrix = Matrix(1, 0, 0, 1, x, 700);
        text->SetTextStyle(style, false);
        US word(u"Wo");
        text->AppendText(&word, 0);
        x += 40;
    }
    std::vector<std::shared_ptr<TextDiv>> divs;
    std::vector<Matrix> matrices;
    TextToDivConverter(fonts.get(), 0).Convert(*text, Matrix(), divs, matrices);
    ASSERT_EQ(divs.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        auto ranges = rangesOf(*divs[i]);
        ASSERT_EQ(ranges.size(), 1u);
        // Compares pointers: the very object that was set must come back, not an equal face.
        EXPECT_EQ(ranges[0]->GetStyleParameters().font, loaded[i]) << files[i];
        EXPECT_GT(ranges[0]->GetWidth(), 0) << files[i];
    }
}

} // namespace
