/*
 * Checks a single line of text: measuring with tab stops and kerning, fitting to a width, placing
 * its ranges, splitting, marks and copying. CalcSize gives the natural width, Wrap shrinks or
 * stretches it by changing range styles or fill spans, and the arranging methods then turn the
 * result into positions. The baseline is passed through as a running value that shifts inside a
 * line hand on to what follows. The last test stacks lines into paragraphs and a frame.
 */
#include "TestSupport.h"
#include "TextTestFont.h"

#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextServiceSpan.h"

#include <gtest/gtest.h>

using namespace ZRN;
using VytTest::TextTestFont;

namespace {

class TextLineFixture : public ::testing::Test {
protected:
    void SetUp() override { VytTest::EnsureLog(); }

    // Each unit of the test font is as wide as the size: "aaa" at 10 is 30.
    std::shared_ptr<TextRange> range(const char16_t* text, float size = 10) {
        auto r = TextRange::Create();
        r->SetText(text);
        r->GetStyleParameters().font = m_font;
        r->GetStyleParameters().fontSize = size;
        return r;
    }
    // A tab makes the range start at a fixed position, measured from the start of its line, and
    // not at the end of the range before it.
    std::shared_ptr<TextRange> tabbed(const char16_t* text, float tab) {
        auto r = range(text);
        r->GetStyleParameters().hasTab = true;
        r->GetStyleParameters().tabPosition = tab;
        return r;
    }
    // Measures the line at once, so the tests start from its natural width.
    std::shared_ptr<TextLine> line(const std::vector<std::shared_ptr<TextUnit>>& children) {
        auto l = TextLine::Create();
        for (const auto& child : children)
            l->AddChild(child);
        l->CalcSize();
        return l;
    }
    static std::shared_ptr<TextServiceSpan> fill() { return TextServiceSpan::Create(TextServiceSpan::KindFill, 0); }

    std::shared_ptr<TextTestFont> m_font = TextTestFont::Create();
};

} // namespace

TEST_F(TextLineFixture, TabsMoveTheEnd) {
    struct Case {
        float tab;
        float width;
    };
    // "aaa" ends at 30. A tab at 50 moves the start there, and the line ends at 60. A tab at 0
    // goes back to the line's start, so the end is 10. A tab at 20 lies behind the text and is
    // passed over: 30 + 10 = 40. The service span adds no width.
    const Case cases[] = {{50, 60}, {0, 10}, {20, 40}};
    for (const Case& c : cases) {
        auto l = line({range(u"aaa"), TextServiceSpan::Create(1, 5), tabbed(u"a", c.tab)});
        EXPECT_FLOAT_EQ(l->GetWidth(), c.width) << c.tab;
        EXPECT_FLOAT_EQ(l->GetHeight(), 12);
    }
    // A range's kerning counts in em at its size and scale.
    auto kerned = range(u"a");
    kerned->GetStyleParameters().kerning = 0.5f;
    kerned->GetStyleParameters().horizontalScale = 2;
    // "aa" is 20 wide, "a" at double scale another 20, and the kerning adds 0.5 * 10 * 2 = 10.
    EXPECT_FLOAT_EQ(line({range(u"aa"), kerned})->GetWidth(), 20 + 20 + 10);
}

TEST_F(TextLineFixture, CondenseCoefficientRespectsTabStops) {
    EXPECT_FLOAT_EQ(line({range(u"aaaaaaaaaaaaaaa")})->CalcCondenseCoef(100), 100.0f / 150.0f);
    // Only the text after the tab can be condensed into what is left: 100 - 40 = 60 for 110 of
    // text.
    EXPECT_FLOAT_EQ(line({range(u"aaa"), tabbed(u"aaaaaaaaaaa", 40)})->CalcCondenseCoef(100), 60.0f / 110.0f);
    // A tab at or beyond the limit is left out.
    EXPECT_FLOAT_EQ(line({range(u"aaa"), tabbed(u"aaaaaaaaaaa", 120)})->CalcCondenseCoef(100), 100.0f / 140.0f);
    // The longest segment decides; a line that fits keeps 1.
    EXPECT_FLOAT_EQ(line({range(u"aaaaaaaaaaaa"), tabbed(u"aaaaa", 0)})->CalcCondenseCoef(100), 100.0f / 120.0f);
    EXPECT_EQ(line({range(u"aaa")})->CalcCondenseCoef(100), 1);
}

TEST_F(TextLineFixture, WrapShrinksTooWideLines) {
    auto first = range(u"aaaaa");
    auto second = tabbed(u"aaaaa", 80);
    auto l = line({first, second});
    // The second range starts at its tab at 80 and is 50 wide, which makes 130.
    ASSERT_FLOAT_EQ(l->GetWidth(), 130);
    l->Wrap(65, 0, 0.9f);
    EXPECT_FLOAT_EQ(l->GetWidth(), 65);
    // The tab at 80 lies beyond the width: it is cancelled, and the
    // condense coefficient is taken without it.
    EXPECT_FALSE(second->GetStyleParameters().hasTab);
    // Without the tab the text is 100 wide, so the factor is 65 / 100 and the first range becomes
    // 50 * 0.65 = 32.5 wide. The 0.9 passed in is not used, as the scale switch is off.
    EXPECT_FLOAT_EQ(first->GetStyleParameters().horizontalScale, 0.65f);
    EXPECT_FLOAT_EQ(first->GetWidth(), 32.5f);

    // By the caller's coefficient with the scale switch.
    auto scaled = range(u"aaaaaaaaaa");
    auto byScale = line({scaled});
    byScale->SetJustifyByScale(true);
    byScale->Wrap(50, 0, 0.8f);
    EXPECT_FLOAT_EQ(scaled->GetStyleParameters().horizontalScale, 0.8f);
    // The text itself shrinks to 100 * 0.8 = 80, but the line reports the width it was asked to
    // fit.
    EXPECT_FLOAT_EQ(byScale->GetWidth(), 50);
}

TEST_F(TextLineFixture, WrapLeavesLinesAloneItCannotFit) {
    struct Case {
        const char* name;
        float width;
        bool words;
    };
    // The line is 100 wide. A difference of 0.005 counts as fitting. In the last case the text has
    // no space to widen, and the fill span is left unused as well, because the switch for words
    // has been set.
    const Case cases[] = {{"zero width", 0, false},
                          {"negative width", -5, false},
                          {"within the tolerance", 100.005f, false},
                          {"words without spaces", 150, true}};
    for (const Case& c : cases) {
        auto r = range(u"aaaaaaaaaa");
        auto l = line({r, fill()});
        l->SetJustifyByWords(c.words);
        l->Wrap(c.width, 0, 0.5f);
        EXPECT_FLOAT_EQ(l->GetWidth(), 100) << c.name;
        EXPECT_EQ(l->GetJustifiedWidth(), 0) << c.name;
        EXPECT_EQ(r->GetStyleParameters().horizontalScale, 1) << c.name;
        EXPECT_EQ(r->GetStyleParameters().wordSpacing, 0) << c.name;
    }
    auto empty = TextLine::Create();
    // A line without children has nothing to stretch and keeps the width 0.
    empty->Wrap(100, 0, 1);
    EXPECT_EQ(empty->GetWidth(), 0);
}

TEST_F(TextLineFixture, WrapStretchesByTheFirstSwitch) {
    // Letters: the missing width shared among the ranges with text.
    auto l = line({range(u"ab"), range(u"cd")});
    l->SetJustifyByLetters(true);
    l->SetJustifyByWords(true);
    // Both switches are set and letters come first. The text is 40 wide, so 20 are missing.
    l->Wrap(60, 0, 1);
    EXPECT_FLOAT_EQ(l->GetWidth(), 60);
    // Measuring again must give the same 60: the extra width is kept in the ranges' styles and not
    // just in the line's stored width.
    l->CalcSize();
    EXPECT_FLOAT_EQ(l->GetWidth(), 60);

    // Words: each range with a space takes its part in word spacing.
    auto first = range(u"a b");
    auto second = range(u"c d");
    auto words = line({first, range(u"x"), second});
    words->SetJustifyByWords(true);
    // The text is 70 wide, so 20 are missing. The two ranges with a space take 10 each, which is 1
    // em at size 10; "x" has no space and gets none.
    words->Wrap(90, 0, 1);
    EXPECT_FLOAT_EQ(first->GetStyleParameters().wordSpacing, 1);
    EXPECT_FLOAT_EQ(second->GetStyleParameters().wordSpacing, 1);
    EXPECT_FLOAT_EQ(words->GetWidth(), 90);
    words->CalcSize();
    EXPECT_FLOAT_EQ(words->GetWidth(), 90);

    // Scale: the caller's coefficient, then measured again.
    auto scaled = line({range(u"aaaa")});
    scaled->SetJustifyByScale(true);
    scaled->Wrap(60, 0, 1.25f);
    // The result is 40 * 1.25 = 50 and not the 60 asked for: the coefficient is applied as given,
    // without a correction to the width.
    EXPECT_FLOAT_EQ(scaled->GetWidth(), 50);
}

TEST_F(TextLineFixture, FillPointsShareTheMissingWidth) {
    auto a = fill(), b = fill(), c = fill();
    auto l = line({a, b, range(u"aa"), c});
    ASSERT_TRUE(l->HasFillSpans());
    l->Wrap(100, 0, 1);
    // 80 are missing beside the 20 of text. Neighbouring fill spans count as one point, so a takes
    // 40 for itself and b, b stays at 0, and c takes the other 40.
    EXPECT_FLOAT_EQ(a->GetValue(), 40);
    EXPECT_EQ(b->GetValue(), 0);
    EXPECT_FLOAT_EQ(c->GetValue(), 40);
    EXPECT_FLOAT_EQ(l->GetWidth(), 100);
    EXPECT_FLOAT_EQ(l->GetJustifiedWidth(), 100);
    EXPECT_FLOAT_EQ(l->GetLayoutWidth(), 100);
    // Measuring brings the width back to that of the text, 20, but the justified width is kept.
    // The bounding box and the layout width go by it, so they still say 100.
    l->CalcSize();
    EXPECT_FLOAT_EQ(l->GetWidth(), 20);
    EXPECT_FLOAT_EQ(l->GetBoundingRect().Width(), 100);
    EXPECT_FLOAT_EQ(l->GetLayoutWidth(), 100);
}

TEST_F(TextLineFixture, ArrangingTwiceOrMorePlacesTheSame) {
    auto first = range(u"a");
    auto point = fill();
    auto second = range(u"b");
    auto third = tabbed(u"c", 20);
    auto l = line({first, point, second, third});
    l->Wrap(100, 0, 1);
    // The three ranges take 30 of the 100, which leaves 70 for the fill span.
    ASSERT_FLOAT_EQ(point->GetValue(), 70);
    l->SetPosition(5, 0);
    for (int pass = 0; pass < 3; ++pass) {
        // Set again for each pass, since Arrange may change it. The later passes would show any
        // shift that arranging had stored in the ranges.
        float baseline = 10;
        l->Arrange(baseline);
        EXPECT_FLOAT_EQ(first->GetX(), 5) << pass;
        // Line start 5, plus 10 for "a", plus 70 of fill. The tab of the third range at 20 lies
        // behind this point by now, so that range simply follows at 95.
        EXPECT_FLOAT_EQ(second->GetX(), 85) << pass;
        EXPECT_FLOAT_EQ(third->GetX(), 95) << pass;
        // Arranging must not write the fill into the styles as a tab, nor move the existing one,
        // or the next pass would start from other values.
        EXPECT_FALSE(second->GetStyleParameters().hasTab);
        EXPECT_FLOAT_EQ(third->GetStyleParameters().tabPosition, 20);
        EXPECT_FLOAT_EQ(second->GetY(), 10);
    }
}

TEST_F(TextLineFixture, TabsAndKerningPlaceRanges) {
    auto first = range(u"aaa");
    auto second = tabbed(u"a", 50);
    second->GetStyleParameters().kerning = 0.2f;
    auto third = tabbed(u"b", 0);
    auto l = line({first, second, third});
    l->ArrangeHorizontally();
    EXPECT_FLOAT_EQ(first->GetX(), 0);
    // The kerning is added to the tab stop: 50 + 0.2 * 10 = 52. The third range goes back to the
    // start with its tab at 0, over the first one.
    EXPECT_FLOAT_EQ(second->GetX(), 52);
    EXPECT_FLOAT_EQ(third->GetX(), 0);
}

TEST_F(TextLineFixture, BaselineShiftsMoveWhatFollows) {
    auto first = range(u"a");
    auto second = range(u"b");
    auto empty = range(u"");
    // An unlikely position, to show that a range without text is not placed at all.
    empty->SetPosition(0, 77);
    auto l = line({first, TextServiceSpan::Create(TextServiceSpan::KindSizeShift, -3), second, empty});
    float baseline = 20;
    l->Arrange(baseline);
    EXPECT_FLOAT_EQ(first->GetY(), 20);
    EXPECT_FLOAT_EQ(second->GetY(), 17);
    EXPECT_FLOAT_EQ(empty->GetY(), 77);
    // The shifted baseline is handed back to the caller, so what is placed next continues from 17
    // and not from 20.
    EXPECT_FLOAT_EQ(baseline, 17);
    EXPECT_FLOAT_EQ(l->GetBaseline(), 17);

    // Shifts add up; a line without text keeps the baseline.
    auto shifted = line({TextServiceSpan::Create(1, 2), TextServiceSpan::Create(2, 3), range(u"c")});
    baseline = 0;
    shifted->ArrangeVertically(baseline);
    // Kinds 1 and 2 both move the baseline: 2 + 3 = 5.
    EXPECT_FLOAT_EQ(baseline, 5);
    auto textless = line({TextServiceSpan::Create(1, 4), range(u"")});
    baseline = 1;
    textless->ArrangeVertically(baseline);
    // The shift of 4 has no effect, because there is no text in the line that it could apply to.
    EXPECT_FLOAT_EQ(baseline, 1);
}

TEST_F(TextLineFixture, SplitAtMovesTheTailIntoANewLine) {
    auto first = range(u"ab cd");
    auto span = TextServiceSpan::Create(1, 2);
    auto last = range(u"ef");
    auto l = line({first, span, last});
    l->SetJustifyByWords(true);
    l->SetLineSpace(30);
    // Splits "ab cd" at index 2. The space at that point goes to neither side, which leaves "ab"
    // here and "cd" in the new line.
    std::shared_ptr<TextLine> next = l->SplitAt(first.get(), 2, true);
    ASSERT_TRUE(next);
    ASSERT_EQ(l->GetChildren().size(), 1u);
    ASSERT_EQ(next->GetChildren().size(), 3u);
    // The units behind the split are moved and not copied: the same objects now belong to the new
    // line, which also takes over the switch and the stored line space.
    EXPECT_EQ(next->GetChildren()[1], span);
    EXPECT_EQ(next->GetChildren()[2], last);
    EXPECT_EQ(std::static_pointer_cast<TextRange>(next->GetChildren()[0])->GetUnicodeText(),
              icu::UnicodeString(u"cd"));
    EXPECT_EQ(first->GetUnicodeText(), icu::UnicodeString(u"ab"));
    EXPECT_TRUE(next->GetJustifyByWords());
    EXPECT_FLOAT_EQ(next->GetStoredLineSpace(), 30);

    auto stranger = range(u"x y");
    // A range that is not in the line, or an index beyond its text ("ab" has two characters),
    // gives no new line and leaves this one unchanged.
    EXPECT_FALSE(l->SplitAt(stranger.get(), 1, true));
    EXPECT_FALSE(l->SplitAt(first.get(), 5, true));
    EXPECT_EQ(l->GetChildren().size(), 1u);
}

TEST_F(TextLineFixture, LineMetrics) {
    auto big = range(u"ab", 20);
    auto deep = range(u"gy");
    deep->GetStyleParameters().ascentShift = 1;
    auto l = line({deep, big, range(u"")});
    EXPECT_FLOAT_EQ(l->GetLineSpace(), 24);
    // The larger range decides each of these: at size 20 the ascent is 16, the descent -4 and the
    // line space 24. The shifted smaller range would give just 12 - 2 - 1 = 9 for the first line.
    EXPECT_FLOAT_EQ(l->GetMaxAscent(), 16);
    EXPECT_FLOAT_EQ(l->GetMaxDescent(), -4);
    // Line height + descent - ascent shift: 24 - 4 for the big range.
    EXPECT_FLOAT_EQ(l->GetFirstLineAscent(), 20);
    float ascent = -1, depth = -1;
    l->GetGlyphExtent(ascent, depth);
    // Taken from the glyphs themselves and not from the font's ascent and descent. The depth
    // counts downwards as a positive number and comes from "gy", although that range is the
    // smaller one.
    EXPECT_FLOAT_EQ(ascent, 14);
    EXPECT_FLOAT_EQ(depth, 2);
    l->SetLineSpace(7);
    // A stored line space replaces the one computed from the ranges, even when it is smaller.
    EXPECT_FLOAT_EQ(l->GetLineSpace(), 7);
    EXPECT_EQ(l->CountNonEmptyRanges(), 2);
    EXPECT_EQ(l->GetFirstNonEmptyRange(), deep);
    EXPECT_EQ(l->GetLastNonEmptyRange(), big);
    EXPECT_EQ(l->GetPreviousNonEmptyRange(big.get()), deep);
    EXPECT_FALSE(l->GetPreviousNonEmptyRange(deep.get()));

    auto empty = TextLine::Create();
    // The variables still hold 14 and 2 from above, so the zeros show that an empty line writes
    // its results too.
    empty->GetGlyphExtent(ascent, depth);
    EXPECT_EQ(ascent, 0);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(empty->GetLineSpace(), 0);
    EXPECT_EQ(empty->GetMaxDescent(), 0);
}

TEST_F(TextLineFixture, CollectTextKeysStylesByOffset) {
    auto first = range(u"ab");
    auto second = range(u"c", 12);
    auto l = line({first, TextServiceSpan::Create(1, 1), second});
    icu::UnicodeString out(u">");
    std::map<int, TextStyleParameters> styles;
    // The text is appended to what the string holds, while the keys count from the offset passed
    // in, not from the string's length. The first style is at 5, the second at 5 + 2 = 7; the
    // service span adds neither a character nor a key.
    l->CollectText(out, styles, 5);
    EXPECT_EQ(out, icu::UnicodeString(u">abc"));
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles.at(5).fontSize, 10);
    EXPECT_EQ(styles.at(7).fontSize, 12);
}

TEST_F(TextLineFixture, AlignmentMarks) {
    auto mark = range(u"aa");
    mark->GetStyleParameters().markId = 2;
    auto left = range(u"b");
    left->GetStyleParameters().alignLeftToMark = 2;
    auto after = range(u"c");
    auto l = line({mark, left, after});
    l->ArrangeHorizontally();
    EXPECT_EQ(l->FindMarkRange(2), mark);
    EXPECT_FALSE(l->FindMarkRange(3));
    std::vector<int> marks{9};
    l->CollectMarks(marks);
    // Marks are added behind those already in the list, so several lines can collect into one.
    EXPECT_EQ(marks, (std::vector<int>{9, 2}));

    // Too far for the limit: nothing moves.
    l->AlignToMark(2, 50, 55);
    EXPECT_FLOAT_EQ(left->GetX(), 20);
    // A limit of 0 means no limit. The range behind moves along by the same 30, while the one
    // before the aligned range stays.
    l->AlignToMark(2, 50, 0);
    EXPECT_FLOAT_EQ(left->GetX(), 50);
    EXPECT_FLOAT_EQ(after->GetX(), 60);
    EXPECT_FLOAT_EQ(mark->GetX(), 0);

    auto right = range(u"dd");
    right->GetStyleParameters().alignRightToMark = 1;
    auto r = line({range(u"a"), right});
    r->ArrangeHorizontally();
    // Right edge to 50: moved by 50 - 20 - 10.
    r->AlignToMark(1, 50, 100);
    EXPECT_FLOAT_EQ(right->GetX(), 30);
}

TEST_F(TextLineFixture, PositionAndCopies) {
    auto first = range(u"ab");
    auto l = line({first, fill()});
    l->SetPosition(10, 20);
    EXPECT_FLOAT_EQ(first->GetX(), 10);
    EXPECT_FLOAT_EQ(first->GetY(), 20);
    // Moves the ranges together with the line, so placed text need not be arranged again.
    l->Move(1, 2);
    EXPECT_FLOAT_EQ(first->GetX(), 11);
    EXPECT_FLOAT_EQ(l->GetY(), 22);
    l->SetSpreadAbove(true);
    l->SetWrapToWidth(true);
    auto copy = std::static_pointer_cast<TextLine>(l->Clone(false));
    EXPECT_TRUE(copy->GetSpreadAbove());
    EXPECT_TRUE(copy->GetWrapToWidth());
    ASSERT_EQ(copy->GetChildren().size(), 2u);
    // The clone has its own units, but they keep their positions and the measured width, so it can
    // be used without another layout.
    EXPECT_NE(copy->GetChildren()[0], first);
    EXPECT_FLOAT_EQ(copy->GetChildren()[0]->GetX(), 11);
    EXPECT_FLOAT_EQ(copy->GetWidth(), 20);
}

TEST_F(TextLineFixture, SmallCapitalsRangeInALine) {
    auto caps = range(u"Abc");
    caps->GetStyleParameters().smallCaps = true;
    auto l = line({caps, range(u"d")});
    // The capital is 10 wide, the two small capitals 7 each and "d" 10, in all 34. The line height
    // stays that of the full size.
    EXPECT_FLOAT_EQ(l->GetWidth(), 34);
    EXPECT_FLOAT_EQ(l->GetHeight(), 12);
}

TEST_F(TextLineFixture, ParagraphsAndFramesStackTheirLines) {
    auto wide = range(u"aaaa");
    auto paragraph = TextParagraph::Create();
    paragraph->AddChild(line({wide}));
    paragraph->AddChild(line({range(u"aa", 20)}));
    paragraph->CalcSize();
    EXPECT_FLOAT_EQ(paragraph->GetWidth(), 40);
    // The width is the larger of the two lines, 40 each, and the height is the sum of their line
    // spaces at sizes 10 and 20.
    EXPECT_FLOAT_EQ(paragraph->GetHeight(), 12 + 24);
    paragraph->Move(3, 4);
    EXPECT_FLOAT_EQ(paragraph->GetX(), 3);
    EXPECT_FLOAT_EQ(wide->GetX(), 3);
    EXPECT_FLOAT_EQ(wide->GetY(), 4);

    auto frame = TextDiv::Create();
    frame->AddChild(paragraph);
    auto second = TextParagraph::Create();
    second->AddChild(line({range(u"aaaaa")}));
    frame->AddChild(second);
    frame->CalcSize();
    EXPECT_FLOAT_EQ(frame->GetWidth(), 50);
    EXPECT_FLOAT_EQ(frame->GetHeight(), 48);
    // The box goes by the frame's measured height of 36 + 12. The earlier move of the first
    // paragraph by 4 does not enlarge it to 52.
    EXPECT_FLOAT_EQ(frame->GetBoundingRect().y1, 48);
}
