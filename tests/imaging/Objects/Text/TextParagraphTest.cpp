#include "../../FontManagement/FontTestSupport.h"
#include "TextLayoutFixture.h"

#include "common/String/String.h"

#include <cstdio>

using namespace ZRN;

namespace {

class TextParagraphFixture : public VytTest::TextLayoutFixture {};

// One child of a line to wrap: a range, or a fill span when text is empty.
struct LineChild {
    std::u16string text;
    // The defaults describe plain text at size 10, so most cases give only the text. Spacing and
    // kerning go straight into the style parameters, in em.
    float size = 10;
    float letterSpacing = 0;
    float kerning = 0;
    bool tab = false;
};

// The state of a paragraph that wrapping must reproduce exactly.
std::string layoutOf(const ZRN::TextParagraph& p) {
    std::string out;
    // Only numbers and short fixed words pass through this buffer. Range text has no length limit
    // and is appended to the result directly.
    char buf[96];
    for (const auto& l : p.GetChildren()) {
        std::snprintf(buf, sizeof buf, "line %a %a:", l->GetWidth(), l->GetHeight());
        out += buf;
        for (const auto& child : l->GetChildren()) {
            // Whatever is not a text range is written as a span, with its size but without
            // metrics.
            auto* r = dynamic_cast<ZRN::TextRange*>(child.get());
            std::snprintf(buf, sizeof buf, " [%s %a %a ", r ? "range" : "span", child->GetWidth(), child->GetHeight());
            out += buf;
            if (r) {
                out += CommonUtils::String::UTF16ToUTF8(r->GetUnicodeText());
                for (const auto& m : r->GetMetrics()) {
                    std::snprintf(buf, sizeof buf, " %x/%a/%a", unsigned(m.ch), m.spaceBefore, m.advance);
                    out += buf;
                }
            }
            out += "]";
        }
        out += "\n";
    }
    return out;
}

} // namespace

// All the breaks of a long line at once give what breaking one line at a
// time gives (the way frames wrapped before): same lines, ranges, texts,
// metrics and widths to the bit, with kerning, several sizes, spans, words
// wider than the width, and lines whose width may shrink (tabs, negative
// spacing), which break one at a time.
TEST_F(TextParagraphFixture, WrapLineRepeatedlyMakesTheLinesOfRepeatedWrapLine) {
    std::vector<std::shared_ptr<ZRN::Font>> fonts{m_font};
    const std::string liberation = VytTest::InstalledFont("truetype/liberation2/LiberationSans-Regular.ttf");
    // The synthetic font is tested everywhere, the real one only where it is installed, so a
    // missing package narrows the test but does not fail it.
    if (!liberation.empty())
        fonts.push_back(VytTest::TestSystemFont::Open({liberation}));
    std::u16string prose;
    // Thirty repeats of 67 characters give 2010, so the substr calls in the cases below, which
    // start at 1000 at the latest, stay inside the text.
    for (int i = 0; i < 30; ++i)
        prose += u"Sphinx of black quartz, judge my vow. AVATAR To WAVE the lazy dog. ";
    // Adds leading, double and triple spaces and a word of 90 letters that no line can hold.
    const std::u16string spaced = u"  lead " + prose + u" two  spaces   three " + std::u16string(90, u'x') + u" end ";
    struct Case {
        std::vector<LineChild> children;
        float width;
    };
    // The last two widths lie on either side of 70, the width of "aaa bbb" in the synthetic font:
    // 75 holds both words, while 69.9 is just too narrow.
    const std::vector<Case> cases{
        {{{prose}}, 200},
        {{{prose}}, 75},
        {{{spaced}}, 120},
        {{{prose.substr(0, 700), 10}, {prose.substr(700, 300), 14, 0, 0.05f}, {u""}, {prose.substr(1000), 8}}, 150},
        {{{u"abc "}, {u"def "}, {u"ghi"}, {u""}, {prose.substr(0, 900)}, {u" "}, {prose.substr(900)}}, 60},
        {{{prose, 10, 0.02f}}, 10},
        {{{prose, 10, -0.3f}}, 90},
        {{{prose.substr(0, 500)}, {prose.substr(500), 10, 0, 0, true}}, 140},
        {{{u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp"}}, 75},
        {{{u"aaa bbb ccc ddd eee fff ggg hhh iii jjj kkk lll mmm nnn ooo ppp"}}, 69.9f},
    };
    for (const auto& font : fonts) {
        for (size_t n = 0; n < cases.size(); ++n) {
            const Case& c = cases[n];
            // Wrapping changes the lines it is given, so each way of wrapping needs a paragraph
            // built from scratch. The lambda reads the current case and font by reference.
            auto make = [&] {
                std::vector<std::shared_ptr<ZRN::TextUnit>> units;
                for (const LineChild& child : c.children) {
                    if (child.text.empty()) {
                        units.push_back(fill());
                        continue;
                    }
                    auto r = range(child.text, child.size);
                    r->GetStyleParameters().font = font;
                    r->GetStyleParameters().letterSpacing = child.letterSpacing;
                    r->GetStyleParameters().kerning = child.kerning;
                    r->GetStyleParameters().hasTab = child.tab;
                    r->GetStyleParameters().tabPosition = 30;
                    units.push_back(r);
                }
                return paragraph({line(units)});
            };
            // Each line checked and broken in turn, measured unless a break
            // has just measured it.
            auto wrapAll = [&](ZRN::TextParagraph& p, bool repeatedly) {
                size_t measuredUntil = 0;
                for (size_t i = 0; i < p.GetChildren().size();) {
                    std::shared_ptr<ZRN::TextLine> l = p.GetChildren()[i];
                    if (i >= measuredUntil)
                        l->CalcSize();
                    if (l->GetWidth() > c.width + ZRN::TextParagraph::OverflowTolerance) {
                        size_t added = repeatedly ? p.WrapLineRepeatedly(l, c.width) : (p.WrapLine(l, c.width) ? 1 : 0);
                        if (added > 0) {
                            measuredUntil = i + 1 + added;
                            continue;
                        }
                    }
                    // Reached when the line fits or when no break was possible. Going on in the
                    // second case matters: a word wider than the line would otherwise be tried
                    // forever.
                    ++i;
                }
            };
            auto once = make();
            wrapAll(*once, false);
            auto all = make();
            wrapAll(*all, true);
            // Guards against a case that never wraps, for which the comparison below would prove
            // nothing.
            EXPECT_GT(once->GetChildren().size(), 1u) << n;
            EXPECT_EQ(layoutOf(*all), layoutOf(*once)) << "case " << n << " font " << font->GetFamilyName();
        }
    }
}

TEST_F(TextParagraphFixture, WrapLineBreaksAtTheRightmostSpaceThatFits) {
    struct Case {
        std::u16string text;
        float width;
        std::vector<std::u16string> lines;
    };
    // Characters are 10 wide: "aaa bbb" takes 70 and fits in 75, the whole text takes 110. Besides
    // the plain space, the ideographic space, the tab and the vertical tab are break points, and
    // the one broken at is dropped.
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
        // One call makes one break at most and reports whether it did. The first line may still be
        // too wide afterwards, as the 80 of "xxxxxxxx" at width 50 shows.
        bool broken = p->WrapLine(l, c.width);
        EXPECT_EQ(broken, c.lines.size() > 1) << c.width;
        EXPECT_EQ(textsOf(*p), c.lines) << c.width;
    }
    auto l = line(u"aaa bbb ccc");
    auto p = paragraph({l});
    ASSERT_TRUE(p->WrapLine(l, 75));
    // Of the 110 before the break, 70 and 30 remain; the missing 10 is the dropped space.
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
    // The third range was added after the line was built, so the line is measured again before it
    // is broken.
    l->CalcSize();
    auto p = paragraph({l});
    // "bbbbbbb" ends at 110: at 105 the break goes back to the first range.
    auto copy = std::static_pointer_cast<TextLine>(l->Clone(false));
    // A clone is broken first because wrapping alters its line, and the original is still needed
    // whole for the width of 115.
    auto p105 = paragraph({copy});
    ASSERT_TRUE(p105->WrapLine(copy, 105));
    EXPECT_EQ(textsOf(*p105), (std::vector<std::u16string>{u"aaa", u"bbbbbbb cccdd"}));
    ASSERT_TRUE(p->WrapLine(l, 115));
    // At 115 the 110 of "aaa bbbbbbb" fits, so the second range itself is split, and the range
    // behind it moves to the new line unchanged.
    EXPECT_EQ(textsOf(*p), (std::vector<std::u16string>{u"aaa bbbbbbb", u"cccdd"}));
    auto rest = p->GetChildren()[1];
    // Five characters make 50. Had the kerning of -0.1 em stayed on the first "c", the width would
    // be 49. Measuring again must not change the value WrapLine stored.
    EXPECT_FLOAT_EQ(rest->GetWidth(), 50);
    rest->CalcSize();
    EXPECT_FLOAT_EQ(rest->GetWidth(), 50);

    // The overflowing range has no space: the break falls back into the
    // range before it.
    auto words = range(u"aa bb ");
    auto l2 = line({words, range(u"cccccccccc")});
    auto p2 = paragraph({l2});
    // The limit of 70 falls inside the ten "c", which offer no break, so the trailing space of "aa
    // bb " is used and dropped.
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
    // The argument goes in as the first line's baseline and comes back as the last one's. Each
    // later line adds its own line space: 5 + 14 = 19, then 19 + 16 = 35. The first line's 12
    // plays no part here.
    p->Arrange(baseline);
    EXPECT_FLOAT_EQ(lines[0]->GetBaseline(), 5);
    EXPECT_FLOAT_EQ(lines[1]->GetBaseline(), 19);
    EXPECT_FLOAT_EQ(lines[2]->GetBaseline(), 35);
    EXPECT_FLOAT_EQ(baseline, 35);
    // Positions add the paragraph's y of 100: the last line lies at 100 + 14 + 16 = 130 and its
    // baseline at 100 + 35 = 135.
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
    // The text is 40 wide in a box of 100, so 60 is free: code 2 shifts by 30, code 3 by 60, and
    // the unknown 7 not at all. A line code of 0 defers to the paragraph; any other shown here
    // overrides it.
    const Case cases[] = {{1, 0, 0}, {2, 0, 30}, {3, 0, 60}, {7, 0, 0}, {1, 3, 60}, {3, 2, 30}};
    for (const Case& c : cases) {
        auto r = range(u"aaaa");
        auto l = line({r});
        l->SetAlignment(c.lineCode);
        auto p = paragraph({l});
        p->SetHorizontalAlignment(c.paragraphCode);
        p->SetSize(100, 12);
        p->SetPosition(10, 0);
        // No Arrange call is needed: setting the size and position is enough to place the range.
        EXPECT_FLOAT_EQ(r->GetX(), 10 + c.x) << c.paragraphCode << " " << c.lineCode;
    }
}

TEST_F(TextParagraphFixture, WrapTakesAtLeastTheGivenWidth) {
    auto p = paragraph({line(u"aaaa"), line(u"aa")});
    p->CalcSize();
    // The widest line takes only 40, so the paragraph is stretched to 80. Two lines of 12 make the
    // height of 24.
    p->Wrap(80, 0, 1);
    EXPECT_FLOAT_EQ(p->GetWidth(), 80);
    EXPECT_FLOAT_EQ(p->GetHeight(), 24);
    // Too narrow: the lines condense to it.
    p->Wrap(30, 0, 1);
    EXPECT_FLOAT_EQ(p->GetWidth(), 30);
}

TEST_F(TextParagraphFixture, QueriesSkipLinesWithoutText) {
    // Two kinds of line without text: one without children, and one made from an empty string. The
    // first and last queries pass over both.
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
    // Only one of the two lines without text goes, so 3 of 4 remain.
    EXPECT_EQ(p->GetLineCount(), 3);

    auto none = TextParagraph::Create();
    none->SetPosition(4, 7);
    // Without lines, both baselines fall back to the paragraph's y of 7, and the line query gives
    // a null pointer.
    EXPECT_FLOAT_EQ(none->GetFirstBaselineOffset(), 7);
    EXPECT_FLOAT_EQ(none->GetLastBaseline(), 7);
    EXPECT_FALSE(none->GetLastLineByBaseline());
}

TEST_F(TextParagraphFixture, CollectTextJoinsLinesByLineFeeds) {
    auto p = paragraph({line(u"ab"), line(u"c")});
    icu::UnicodeString text("old");
    // The entry at 99 is left over on purpose. The two keys expected below show that CollectText
    // drops it, while the text is emptied by the caller.
    std::map<int, TextStyleParameters> styles{{99, TextStyleParameters()}};
    text.remove();
    p->CollectText(text, styles);
    EXPECT_TRUE(text == icu::UnicodeString(u"ab\nc"));
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles.begin()->first, 0);
    // Styles are keyed by where their range starts in the joined text: "ab" takes 0 and 1, the
    // line feed 2, so "c" starts at 3.
    EXPECT_EQ(styles.rbegin()->first, 3);
}

TEST_F(TextParagraphFixture, ClonesOwnTheirLines) {
    auto p = paragraph({line(u"ab")});
    p->SetHorizontalAlignment(3);
    auto copy = std::static_pointer_cast<TextParagraph>(p->Clone(false));
    EXPECT_EQ(copy->GetHorizontalAlignment(), 3);
    ASSERT_EQ(copy->GetLineCount(), 1);
    // The lines are copied too, so wrapping the clone cannot disturb the original.
    EXPECT_NE(copy->GetChildren()[0], p->GetChildren()[0]);
}
