#include "TextLayoutFixture.h"

using namespace ZRN;

namespace {

class TextParagraphFixture : public VytTest::TextLayoutFixture {};

} // namespace

TEST_F(TextParagraphFixture, WrapLineBreaksAtTheRightmostSpaceThatFits) {
    struct Case {
        std::u16string text;
        float width;
        std::vector<std::u16string> lines;
    };
    const Case cases[] = {
        {u"aaa bbb ccc", 75, {u"aaa bbb", u"ccc"}},
        // The first word alone is too wide: the leftmost space.
        {u"xxxxxxxx yy", 50, {u"xxxxxxxx", u"yy"}},
        {u"xxxxxxxxxxxxxxxx", 50, {u"xxxxxxxxxxxxxxxx"}},
        // Fits within the tolerance.
        {u"aaaaa", 49.95f, {u"aaaaa"}},
        {u"aaa\u3000bbb", 45, {u"aaa", u"bbb"}},
        {u"aaa\tbbb", 45, {u"aaa", u"bbb"}},
        {u"aaa\u000Bbbb", 45, {u"aaa", u"bbb"}},
        // The no-break space holds its words together.
        {u"aaa\u00A0bbb", 45, {u"aaa\u00A0bbb"}},
    };
    for (const Case& c : cases) {
        auto l = line(c.text);
        auto p = paragraph({l});
        bool broken = p->WrapLine(l, c.width);
        EXPECT_EQ(broken, c.lines.size() > 1) << c.width;
        EXPECT_EQ(textsOf(*p), c.lines) << c.width;
    }
    auto l = line(u"aaa bbb ccc");
    auto p = paragraph({l});
    ASSERT_TRUE(p->WrapLine(l, 75));
    EXPECT_FLOAT_EQ(p->GetChildren()[0]->GetWidth(), 70);
    EXPECT_FLOAT_EQ(p->GetChildren()[1]->GetWidth(), 30);
}

TEST_F(TextParagraphFixture, WrapLineScansEarlierRangesAndMeasuresTheRestAsCalcSizeWould) {
    // Kerning from the dropped space into the next word must not stay on the
    // new line's first unit.
    m_font->kerning[{u' ', u'c'}] = -0.1f;
    auto first = range(u"aaa ");
    auto second = range(u"bbbbbbb ccc");
    auto l = line({first, second});
    auto later = range(u"dd");
    l->AddChild(later);
    l->CalcSize();
    auto p = paragraph({l});
    // "bbbbbbb" ends at 110: at 105 the break goes back to the first range.
    auto copy = std::static_pointer_cast<TextLine>(l->Clone(false));
    auto p105 = paragraph({copy});
    ASSERT_TRUE(p105->WrapLine(copy, 105));
    EXPECT_EQ(textsOf(*p105), (std::vector<std::u16string>{u"aaa", u"bbbbbbb cccdd"}));
    ASSERT_TRUE(p->WrapLine(l, 115));
    EXPECT_EQ(textsOf(*p), (std::vector<std::u16string>{u"aaa bbbbbbb", u"cccdd"}));
    auto rest = p->GetChildren()[1];
    EXPECT_FLOAT_EQ(rest->GetWidth(), 50);
    rest->CalcSize();
    EXPECT_FLOAT_EQ(rest->GetWidth(), 50);

    // The overflowing range has no space: the break falls back into the
    // range before it.
    auto words = range(u"aa bb ");
    auto l2 = line({words, range(u"cccccccccc")});
    auto p2 = paragraph({l2});
    ASSERT_TRUE(p2->WrapLine(l2, 70));
    EXPECT_EQ(textsOf(*p2), (std::vector<std::u16string>{u"aa bb", u"cccccccccc"}));
}

TEST_F(TextParagraphFixture, ArrangeStacksLinesByTheirOwnLineSpaces) {
    std::vector<std::shared_ptr<TextLine>> lines;
    for (float space : {12.0f, 14.0f, 16.0f}) {
        lines.push_back(line(u"ab"));
        lines.back()->SetLineSpace(space);
    }
    auto p = paragraph(lines);
    p->CalcSize();
    p->SetPosition(0, 100);
    float baseline = 5;
    p->Arrange(baseline);
    EXPECT_FLOAT_EQ(lines[0]->GetBaseline(), 5);
    EXPECT_FLOAT_EQ(lines[1]->GetBaseline(), 19);
    EXPECT_FLOAT_EQ(lines[2]->GetBaseline(), 35);
    EXPECT_FLOAT_EQ(baseline, 35);
    EXPECT_FLOAT_EQ(lines[2]->GetY(), 130);
    EXPECT_FLOAT_EQ(p->GetLastBaseline(), 135);
    EXPECT_FLOAT_EQ(p->GetFirstBaselineOffset(), 100 + 12 - 2);
}

TEST_F(TextParagraphFixture, LinesAlignByTheirOwnCodeElseTheParagraphs) {
    struct Case {
        int paragraphCode;
        int lineCode;
        float x;
    };
    const Case cases[] = {{1, 0, 0}, {2, 0, 30}, {3, 0, 60}, {7, 0, 0}, {1, 3, 60}, {3, 2, 30}};
    for (const Case& c : cases) {
        auto r = range(u"aaaa");
        auto l = line({r});
        l->SetAlignment(c.lineCode);
        auto p = paragraph({l});
        p->SetHorizontalAlignment(c.paragraphCode);
        p->SetSize(100, 12);
        p->SetPosition(10, 0);
        EXPECT_FLOAT_EQ(r->GetX(), 10 + c.x) << c.paragraphCode << " " << c.lineCode;
    }
}

TEST_F(TextParagraphFixture, WrapTakesAtLeastTheGivenWidth) {
    auto p = paragraph({line(u"aaaa"), line(u"aa")});
    p->CalcSize();
    p->Wrap(80, 0, 1);
    EXPECT_FLOAT_EQ(p->GetWidth(), 80);
    EXPECT_FLOAT_EQ(p->GetHeight(), 24);
    // Too narrow: the lines condense to it.
    p->Wrap(30, 0, 1);
    EXPECT_FLOAT_EQ(p->GetWidth(), 30);
}

TEST_F(TextParagraphFixture, QueriesSkipLinesWithoutText) {
    auto empty = TextLine::Create();
    auto blank = line(u"");
    auto first = line(u"ab");
    auto second = line(u"cd");
    auto p = paragraph({empty, first, blank, second});
    EXPECT_EQ(p->GetFirstNonEmptyLine(), first);
    EXPECT_EQ(p->GetLastNonEmptyLine(), second);
    float baseline = 0;
    p->Arrange(baseline);
    EXPECT_EQ(p->GetLastLineByBaseline(), second);
    p->RemoveEmptyLines();
    EXPECT_EQ(p->GetLineCount(), 3);

    auto none = TextParagraph::Create();
    none->SetPosition(4, 7);
    EXPECT_FLOAT_EQ(none->GetFirstBaselineOffset(), 7);
    EXPECT_FLOAT_EQ(none->GetLastBaseline(), 7);
    EXPECT_FALSE(none->GetLastLineByBaseline());
}

TEST_F(TextParagraphFixture, CollectTextJoinsLinesByLineFeeds) {
    auto p = paragraph({line(u"ab"), line(u"c")});
    icu::UnicodeString text("old");
    std::map<int, TextStyleParameters> styles{{99, TextStyleParameters()}};
    text.remove();
    p->CollectText(text, styles);
    EXPECT_TRUE(text == icu::UnicodeString(u"ab\nc"));
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles.begin()->first, 0);
    EXPECT_EQ(styles.rbegin()->first, 3);
}

TEST_F(TextParagraphFixture, ClonesOwnTheirLines) {
    auto p = paragraph({line(u"ab")});
    p->SetHorizontalAlignment(3);
    auto copy = std::static_pointer_cast<TextParagraph>(p->Clone(false));
    EXPECT_EQ(copy->GetHorizontalAlignment(), 3);
    ASSERT_EQ(copy->GetLineCount(), 1);
    EXPECT_NE(copy->GetChildren()[0], p->GetChildren()[0]);
}
