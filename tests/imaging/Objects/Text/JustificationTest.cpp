/*
 * Checks how the justification processor fits text into a box of given width and height. A test
 * builds a frame of paragraphs, lines and ranges, sets box and options on it, runs the processor
 * and reads positions, sizes and scales back from the same frame. Processing fills the frame with
 * copies, so results are fetched from the frame again and not from the objects put in.
 */
#include "TextLayoutFixture.h"

#include "imaging/Objects/Text/JustificationProcessor.h"

#include <cmath>

using namespace ZRN;

namespace {

class JustificationFixture : public VytTest::TextLayoutFixture {
protected:
    // Suits tests that need only the frame; those that read GetMeasuringContextCount keep a
    // processor of their own.
    static void justify(TextDiv& f) {
        JustificationProcessor processor;
        processor.ProcessDiv(f);
    }
    static std::vector<float> baselines(const TextDiv& f) {
        std::vector<float> values;
        for (const auto& p : f.GetChildren()) {
            for (const auto& l : p->GetChildren())
                values.push_back(l->GetBaseline());
        }
        return values;
    }
    // Every number the layout produced is finite.
    static void expectFinite(const TextDiv& f) {
        auto finite = [](float v) { return std::isfinite(v); };
        EXPECT_TRUE(finite(f.GetWidth()) && finite(f.GetHeight()) && finite(f.GetFirstBaselinePosition()));
        for (const auto& p : f.GetChildren()) {
            EXPECT_TRUE(finite(p->GetX()) && finite(p->GetY()) && finite(p->GetWidth()) && finite(p->GetHeight()));
            for (const auto& l : p->GetChildren()) {
                EXPECT_TRUE(finite(l->GetBaseline()) && finite(l->GetLineSpace()) && finite(l->GetWidth()));
                for (const auto& child : l->GetChildren()) {
                    EXPECT_TRUE(finite(child->GetX()) && finite(child->GetY()) && finite(child->GetWidth()));
                    // Children may be service spans as well as ranges; scales and line space are
                    // read only from ranges.
                    if (auto* r = dynamic_cast<TextRange*>(child.get())) {
                        const auto& params = r->GetStyleParameters();
                        EXPECT_TRUE(finite(params.horizontalScale) && finite(params.verticalScale) &&
                                    finite(params.lineSpace));
                    }
                }
            }
        }
    }
};

} // namespace

TEST_F(JustificationFixture, HeightIsSharedByCodeAndSpreadLines) {
    struct Case {
        int code;
        bool bothSpread;
        bool spreadAllButFirst;
        float first, second;
    };
    // Two lines of 12 leave 36 of the 60 spare. Code 3 puts it all above the text: 36 and 48. Code
    // 1 puts none there: 0 and 12. With both lines spread, each gets 18 above it: 18, then 18 + 12
    // + 18 = 48. With spreadAllButFirst the second line takes all 36: 12 + 36 = 48.
    const Case cases[] = {
        {3, false, false, 36, 48}, {1, false, false, 0, 12}, {1, true, false, 18, 48}, {1, false, true, 0, 48}};
    for (const Case& c : cases) {
        auto a = line(u"ab");
        auto b = line(u"cd");
        a->SetSpreadAbove(c.bothSpread);
        b->SetSpreadAbove(c.bothSpread);
        auto f = frame({paragraph({a, b})});
        f->SetVerticalAlign(c.code);
        f->SetJustifyHeight(60);
        f->SetSpreadAllButFirst(c.spreadAllButFirst);
        justify(*f);
        EXPECT_EQ(baselines(*f), (std::vector<float>{c.first, c.second})) << c.code;
        // The height is that of the box even where the lines do not fill it; the width stays that
        // of the text.
        EXPECT_FLOAT_EQ(f->GetHeight(), 60);
        EXPECT_FLOAT_EQ(f->GetWidth(), 20);
    }
}

TEST_F(JustificationFixture, WithoutABoxTheTextIsOnlyLaidOut) {
    auto f = frame({paragraph({line(u"aaaa"), line(u"aa")}), paragraph({line(u"aaaaa")})});
    justify(*f);
    EXPECT_EQ(baselines(*f), (std::vector<float>{0, 12, 24}));
    EXPECT_FLOAT_EQ(f->GetWidth(), 50);
    EXPECT_FLOAT_EQ(f->GetHeight(), 36);
    EXPECT_EQ(f->GetFirstBaselinePosition(), 0);
}

// The box is lower than the line, so the text itself shrinks. At 0.8 the line space goes from 12
// to 9.6 and the width from 20 to 16. The line space stays larger than the box of 5.6, so it is
// not what is fitted to the height.
TEST_F(JustificationFixture, TextScaleSqueezesOneLine) {
    auto r = range(u"ab");
    auto f = frame({paragraph({line({r})})});
    f->SetJustifyHeight(5.6f);
    justify(*f);
    auto copy = f->GetFirstRange();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, r);
    EXPECT_FLOAT_EQ(copy->GetStyleParameters().horizontalScale, 0.8f);
    EXPECT_FLOAT_EQ(copy->GetStyleParameters().verticalScale, 0.8f);
    EXPECT_FLOAT_EQ(f->GetFirstLine()->GetLineSpace(), 9.6f);
    EXPECT_FLOAT_EQ(copy->GetWidth(), 16);
    EXPECT_FLOAT_EQ(f->GetWidth(), 16);
    EXPECT_FLOAT_EQ(f->GetHeight(), 5.6f);
    EXPECT_FLOAT_EQ(f->GetFirstBaselinePosition(), 5.6f);
    // The source range is untouched.
    EXPECT_EQ(r->GetStyleParameters().horizontalScale, 1);
}

TEST_F(JustificationFixture, TooSmallAHeightThrowsAndLeavesTheFrame) {
    auto lines = [this] {
        std::vector<std::shared_ptr<TextLine>> five;
        for (int i = 0; i < 5; ++i)
            five.push_back(line(u"ab"));
        return five;
    };
    auto f = frame({paragraph(lines())});
    f->SetJustifyHeight(4);
    // A copy of the list of pointers: comparing it later shows that the frame still holds the very
    // same paragraphs. The width of 0 shows that no size was written before the throw.
    auto before = f->GetChildren();
    EXPECT_THROW(justify(*f), CommonUtils::Exception);
    EXPECT_EQ(f->GetChildren(), before);
    EXPECT_EQ(f->GetWidth(), 0);

    auto fits = frame({paragraph(lines())});
    fits->SetJustifyHeight(4.5f);
    EXPECT_NO_THROW(justify(*fits));
    EXPECT_FLOAT_EQ(fits->GetHeight(), 4.5f);
    expectFinite(*fits);
}

// The wider line sets the coefficient: 60 must become 50, so 5/6. The narrow line would fit at 20
// but shrinks with it, to about 16.67.
TEST_F(JustificationFixture, WidthCondensesByOneFrameWideCoefficient) {
    auto wide = line(u"aaaaaa");
    auto narrow = line(u"aa");
    wide->SetJustifyByScale(true);
    narrow->SetJustifyByScale(true);
    auto f = frame({paragraph({wide, narrow})});
    f->SetJustifyWidth(50);
    justify(*f);
    const auto& lines = f->GetChildren()[0]->GetChildren();
    EXPECT_FLOAT_EQ(lines[0]->GetWidth(), 50);
    EXPECT_NEAR(lines[1]->GetWidth(), 20 * 5.0f / 6.0f, 1e-4);
    EXPECT_FLOAT_EQ(f->GetWidth(), 50);
}

// "Total" and "12" take 70 units, so the fill takes 10 to end at the 80 of the eight-letter line,
// or 30 to end at 100 when the justification width is in use.
TEST_F(JustificationFixture, FillLinesStretchToTheWidestLine) {
    auto twelve = range(u"12");
    auto f = frame({paragraph({line(u"abcdefgh"), line({range(u"Total"), fill(), twelve})})});
    f->SetJustifyWidth(100);
    justify(*f);
    auto last = f->GetLastRange();
    ASSERT_TRUE(last);
    EXPECT_FLOAT_EQ(last->GetX() + last->GetWidth(), 80);

    // With the justification width in use it stretches to the full width.
    auto full = frame({paragraph({line(u"abcdefgh"), line({range(u"Total"), fill(), range(u"12")})})});
    full->SetJustifyWidth(100);
    full->SetUsesJustifyWidth(true);
    justify(*full);
    last = full->GetLastRange();
    EXPECT_FLOAT_EQ(last->GetX() + last->GetWidth(), 100);
}

// "aaa bbb" is 70 units and fits into 75; the next word would make it 110. The space at the break
// belongs to neither line, or the first would measure 80.
TEST_F(JustificationFixture, WrapAllBreaksEveryLongLine) {
    auto f = frame({paragraph({line(u"aaa bbb ccc ddd")})});
    f->SetWrapAll(true);
    f->SetJustifyWidth(75);
    justify(*f);
    const auto& p = *f->GetChildren()[0];
    EXPECT_EQ(textsOf(p), (std::vector<std::u16string>{u"aaa bbb", u"ccc ddd"}));
    EXPECT_FLOAT_EQ(p.GetChildren()[0]->GetWidth(), 70);
    EXPECT_FLOAT_EQ(p.GetChildren()[1]->GetWidth(), 70);
    EXPECT_EQ(baselines(*f), (std::vector<float>{0, 12}));

    // A word wider than the box stays whole on its line.
    auto word = frame({paragraph({line(u"aaaaaaaaaa b")})});
    word->SetWrapAll(true);
    word->SetJustifyWidth(50);
    justify(*word);
    EXPECT_EQ(textsOf(*word->GetChildren()[0]), (std::vector<std::u16string>{u"aaaaaaaaaa", u"b"}));
}

// The mark stands at 30, after three letters. The follower would start at 10 and moves right to
// 30; the range after five letters already starts at 50 and is not pulled back.
TEST_F(JustificationFixture, MarksAlignLeftEdgesAndOnlyMoveRight) {
    auto anchor = range(u"b");
    anchor->GetStyleParameters().markId = 1;
    auto follower = range(u"cc");
    follower->GetStyleParameters().alignLeftToMark = 1;
    auto beyond = range(u"d");
    beyond->GetStyleParameters().alignLeftToMark = 1;
    auto f = frame({paragraph({line({range(u"aaa"), anchor}), line({range(u"a"), follower}),
                               line({range(u"aaaaa"), beyond})})});
    justify(*f);
    EXPECT_FLOAT_EQ(f->GetFirstRange()->GetX(), 0);
    const auto& lines = f->GetChildren()[0]->GetChildren();
    EXPECT_FLOAT_EQ(lines[1]->GetChildren()[1]->GetX(), 30);
    EXPECT_FLOAT_EQ(lines[2]->GetChildren()[1]->GetX(), 50);
}

// A height of 5.6 scales a single line to 0.8. The span stays in the copied line as its second
// child, only its value becomes 0.
TEST_F(JustificationFixture, ShiftsAreDroppedWhenTheTextScales) {
    auto shift = TextServiceSpan::Create(TextServiceSpan::KindShift, 4);
    auto f = frame({paragraph({line({range(u"ab"), shift, range(u"c")})})});
    f->SetJustifyHeight(5.6f);
    justify(*f);
    auto copied = std::dynamic_pointer_cast<TextServiceSpan>(f->GetFirstLine()->GetChildren()[1]);
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetValue(), 0);
    EXPECT_EQ(shift->GetValue(), 4);
}

TEST_F(JustificationFixture, BadSizesAndEmptyTextLayOutAtZero) {
    // Negative, NaN and infinite sizes count as no box: the text keeps its natural 40 by 12.
    for (float size : {-5.0f, std::nanf(""), INFINITY}) {
        auto f = frame({paragraph({line(u"aaaa")})});
        f->SetJustifyWidth(size);
        f->SetJustifyHeight(size);
        justify(*f);
        EXPECT_FLOAT_EQ(f->GetWidth(), 40) << size;
        EXPECT_FLOAT_EQ(f->GetHeight(), 12) << size;
        expectFinite(*f);
    }
    struct Case {
        const char* name;
        std::shared_ptr<TextDiv> frame;
    };
    const Case cases[] = {
        {"no paragraphs", frame({})},
        {"no lines", frame({paragraph({})})},
        // A line without ranges has no line space: the squeeze must not divide by it.
        {"line without ranges", frame({paragraph({TextLine::Create(), TextLine::Create()})})},
        {"spans only", frame({paragraph({line({fill()})})})},
        {"empty ranges", frame({paragraph({line(u""), line(u"")})})},
    };
    // With nothing to measure, the frame reports 0 for both sizes, not the 50 by 5 it was given.
    for (const Case& c : cases) {
        c.frame->SetJustifyWidth(50);
        c.frame->SetJustifyHeight(5);
        c.frame->SetVerticalAlign(4);
        justify(*c.frame);
        expectFinite(*c.frame);
        EXPECT_EQ(c.frame->GetWidth(), 0) << c.name;
        EXPECT_EQ(c.frame->GetHeight(), 0) << c.name;
        EXPECT_EQ(c.frame->GetFirstBaselinePosition(), 0) << c.name;
    }
}

// With one line there are no gaps between lines to divide the height by. A scale of 0 would be
// finite too, hence the last check.
TEST_F(JustificationFixture, OneLineAtTheFirstBaselineDoesNotDivideByZero) {
    auto f = frame({paragraph({line(u"ab")})});
    f->SetVerticalAlign(4);
    f->SetJustifyHeight(3);
    justify(*f);
    expectFinite(*f);
    EXPECT_GT(f->GetFirstRange()->GetStyleParameters().verticalScale, 0);
}

TEST_F(JustificationFixture, SearchCountsItsLinesOncePerPreparation) {
    // Two broken lines fit 1.5 units only by text scaling, and the search
    // prepares its contexts twice: counting twice would call 1.5 too small.
    auto f = frame({paragraph({line(u"aaa bbb ccc ddd")})});
    f->SetWrapAll(true);
    f->SetJustifyWidth(75);
    f->SetJustifyHeight(1.5f);
    JustificationProcessor processor;
    ASSERT_NO_THROW(processor.ProcessDiv(*f));
    // Without this check the test could pass on a path that never searched and so never prepared
    // twice.
    EXPECT_GT(processor.GetMeasuringContextCount(), 0);
    EXPECT_FLOAT_EQ(f->GetHeight(), 1.5f);
    expectFinite(*f);
}

TEST_F(JustificationFixture, SearchWithJumpingLineCountsEnds) {
    // Many short words: every scale step re-breaks into another line count.
    std::u16string text;
    // Three words with their spaces make 14 characters, so the text is about 14000 units long. At
    // width 200 that is more than 60 lines, over 720 high against a box of 150, so it has to
    // shrink.
    for (int i = 0; i < 300; ++i)
        text += i % 3 ? u"ab " : u"abcdefg ";
    auto f = frame({paragraph({line(text)})});
    f->SetWrapAll(true);
    f->SetJustifyWidth(200);
    f->SetJustifyHeight(150);
    JustificationProcessor processor;
    ASSERT_NO_THROW(processor.ProcessDiv(*f));
    EXPECT_GT(processor.GetMeasuringContextCount(), 0);
    EXPECT_LE(processor.GetMeasuringContextCount(), JustificationProcessor::MaxMeasuringContexts);
    expectFinite(*f);
    EXPECT_FLOAT_EQ(f->GetHeight(), 150);
    // Whatever scale the search ends on, no line may be wider than the box by more than a tenth.
    for (const auto& l : f->GetChildren()[0]->GetChildren())
        EXPECT_LE(l->GetWidth(), 200.1f);
}
