/*
 * Checks the frame that holds paragraphs: how it measures and stacks them, how alignment codes
 * turn into a translation, how it wraps and clones, and how neighbouring ranges share one style
 * record. Measuring comes first, then Arrange places paragraphs, lines and ranges from a running
 * baseline. The alignment matrix is computed from that layout, so vertical codes have an effect
 * only once the frame holds paragraphs.
 */
#include "TextLayoutFixture.h"

#include "imaging/Objects/Text/TextOnPathIterator.h"

#include <utility>

using namespace ZRN;

namespace {

class TextDivFixture : public VytTest::TextLayoutFixture {
protected:
    // Reads the vertical part of the alignment matrix; dx does the same for the horizontal part,
    // so each test can look at one axis.
    static float dy(const TextDiv& f) {
        float tx = 0, ty = 0;
        f.CalcAlignmentMatrix().GetTranslation(tx, ty);
        return ty;
    }
    static float dx(const TextDiv& f) {
        float tx = 0, ty = 0;
        f.CalcAlignmentMatrix().GetTranslation(tx, ty);
        return tx;
    }
    // Measured, sized and arranged from baseline 0.
    static void layOut(TextDiv& f) {
        // The order matters: Arrange places lines by their measured sizes. The baseline is a named
        // variable because Arrange receives it as a running value and starts here from 0.
        f.CalcSize();
        float baseline = 0;
        f.Arrange(baseline);
    }
};

} // namespace

TEST_F(TextDivFixture, WithoutParagraphsOnlyTheWidthMoves) {
    auto f = TextDiv::Create();
    f->SetSize(40, 10);
    // Without a paragraph there is no line to align to, so none of these codes moves the frame
    // vertically, even though it has a height of 10.
    for (int code = 0; code <= 6; ++code) {
        f->SetVerticalAlign(code);
        EXPECT_EQ(dy(*f), 0) << code;
    }
    // Code 2 moves by half the width of 40 and code 3 by all of it, both to the left. The unknown
    // code 9 behaves like 1 and moves nothing.
    const std::pair<int, float> horizontal[] = {{1, 0}, {2, -20}, {3, -40}, {9, 0}};
    for (const auto& h : horizontal) {
        f->SetHorizontalAlignment(h.first);
        EXPECT_FLOAT_EQ(dx(*f), h.second) << h.first;
    }
}

TEST_F(TextDivFixture, VerticalCodesPlaceTheAnchor) {
    // One line at size 15: ascent 12, descent -3, line space 18.
    auto single = frame({paragraph({line(u"ab", 15)})});
    layOut(*single);
    struct Case {
        int code;
        float firstBaselinePosition;
        float dy;
    };
    // Code 1 adds the descent to the first baseline position, 20 - 3 = 17, or to the line space
    // when that position is 0: 18 - 3 = 15. Code 3 gives the descent less the last baseline, -3 -
    // 0. Code 2 is the mean of the two, (15 - 3) / 2 = 6. Code 5 takes the last baseline, here 0,
    // and the unknown code 8 moves nothing.
    const Case one[] = {{1, 20, 17}, {1, 0, 15}, {2, 0, 6}, {3, 0, -3}, {4, 0, 0}, {5, 0, 0}, {8, 0, 0}};
    for (const Case& c : one) {
        single->SetVerticalAlign(c.code);
        single->SetFirstBaselinePosition(c.firstBaselinePosition);
        EXPECT_FLOAT_EQ(dy(*single), c.dy) << c.code;
    }
    // Two lines at size 10: baselines 0 and 12.
    auto two = frame({paragraph({line(u"ab"), line(u"cd")})});
    layOut(*two);
    // The last baseline is now 12 and the descent -2, so code 3 gives -14 and code 5 gives -12.
    // Code 2 again averages top and bottom: (10 - 14) / 2 = -2.
    const Case both[] = {{3, 0, -2 - 12}, {5, 0, -12}, {2, 0, (-2 - 12 + 10) * 0.5f}};
    for (const Case& c : both) {
        two->SetVerticalAlign(c.code);
        EXPECT_FLOAT_EQ(dy(*two), c.dy) << c.code;
    }
}

TEST_F(TextDivFixture, ArrangeStacksParagraphsFromTheOrigin) {
    auto a = range(u"aaaa");
    auto b = range(u"bb");
    auto second = paragraph({line({b})});
    second->SetHorizontalAlignment(3);
    auto f = frame({paragraph({line({a}), line(u"x")}), second});
    // A position set before the layout must not leak into it: Arrange puts the frame back at the
    // origin, as the zero coordinates below show.
    f->SetPosition(5, 6);
    layOut(*f);
    EXPECT_EQ(f->GetX(), 0);
    EXPECT_EQ(f->GetY(), 0);
    EXPECT_FLOAT_EQ(f->GetWidth(), 40);
    EXPECT_FLOAT_EQ(f->GetHeight(), 36);
    EXPECT_FLOAT_EQ(second->GetY(), 24);
    // The second paragraph is right aligned within the frame's width of 40, and "bb" is 20 wide,
    // so it starts at 40 - 20 = 20. Its baseline is the third, 2 * 12 = 24.
    EXPECT_FLOAT_EQ(b->GetX(), 20);
    EXPECT_FLOAT_EQ(b->GetY(), 24);
    EXPECT_FLOAT_EQ(a->GetY(), 0);
    EXPECT_EQ(f->GetTotalLineCount(), 3);
    EXPECT_EQ(f->GetFirstRange(), a);
    EXPECT_EQ(f->GetLastRange(), b);
    EXPECT_EQ(f->GetLastLine(), second->GetChildren()[0]);

    // Collecting the size from the placed children must agree with what measuring gave: 40 wide
    // and three lines of 12 high.
    f->UpdateSizeFromChildren();
    EXPECT_FLOAT_EQ(f->GetWidth(), 40);
    EXPECT_FLOAT_EQ(f->GetHeight(), 36);
}

TEST_F(TextDivFixture, ClonesCopyEverySettingAndGetTheirOwnIterator) {
    auto f = frame({paragraph({line(u"ab")})});
    f->SetVerticalAlign(5);
    f->SetJustifyWidth(100);
    f->SetJustifyHeight(50);
    f->SetWrapAll(true);
    f->SetSpreadAllButFirst(true);
    f->SetUsesJustifyWidth(true);
    f->SetFirstBaselinePosition(3);
    f->SetDropShadow(true);
    f->SetShadowOffsetX(1);
    f->SetShadowOffsetY(2);
    f->SetShadowBlur(4);
    f->SetShadowOpacity(0.5f);
    f->SetShadowBlendMode(2);
    auto copy = std::static_pointer_cast<TextDiv>(f->Clone(false));
    EXPECT_EQ(copy->GetVerticalAlign(), 5);
    EXPECT_EQ(copy->GetJustifyWidth(), 100);
    EXPECT_EQ(copy->GetJustifyHeight(), 50);
    EXPECT_TRUE(copy->GetWrapAll() && copy->GetSpreadAllButFirst() && copy->UsesJustifyWidth() &&
                copy->HasDropShadow());
    EXPECT_EQ(copy->GetFirstBaselinePosition(), 3);
    EXPECT_EQ(copy->GetShadowOffsetX(), 1);
    EXPECT_EQ(copy->GetShadowOffsetY(), 2);
    EXPECT_EQ(copy->GetShadowBlur(), 4);
    EXPECT_EQ(copy->GetShadowOpacity(), 0.5f);
    EXPECT_EQ(copy->GetShadowBlendMode(), 2);
    // A frame without an iterator yields a clone without one; the second half gives the frame an
    // iterator and expects the clone to hold a different object.
    EXPECT_FALSE(copy->GetTextOnPathIterator());
    ASSERT_EQ(copy->GetChildren().size(), 1u);
    // Paragraphs are cloned and not shared, so a change to the copy's text leaves the source
    // alone.
    EXPECT_NE(copy->GetChildren()[0], f->GetChildren()[0]);

    f->SetTextOnPathIterator(TextOnPathIterator::Create());
    copy = std::static_pointer_cast<TextDiv>(f->Clone(false));
    ASSERT_TRUE(copy->GetTextOnPathIterator());
    EXPECT_NE(copy->GetTextOnPathIterator(), f->GetTextOnPathIterator());
}

TEST_F(TextDivFixture, WrapMakesEveryParagraphAtLeastTheWidth) {
    auto f = frame({paragraph({line(u"aaaa")}), paragraph({line(u"aa"), line(u"a")})});
    f->CalcSize();
    // The texts are 40 and 20 wide, both narrower than 60, and still each paragraph takes the full
    // width. The height stays at three lines of 12.
    f->Wrap(60, 0, 1);
    for (const auto& p : f->GetChildren())
        EXPECT_FLOAT_EQ(p->GetWidth(), 60);
    EXPECT_FLOAT_EQ(f->GetWidth(), 60);
    EXPECT_FLOAT_EQ(f->GetHeight(), 36);
}

TEST_F(TextDivFixture, RangesInOneStyleShareOneRecordUntilOneChanges) {
    auto a = range(u"first");
    auto b = range(u"second");
    auto other = range(u"larger", 12);
    auto c = range(u"third");
    auto d = range(u"hinted");
    d->GetStyleParameters().familyHint = "Hint";
    auto f = frame({paragraph({line({a, b, other})}), paragraph({line({c, d})})});
    // Compares addresses and not contents. as_const selects the const accessor, so looking at a
    // record does not ask for one that can be written to.
    const auto record = [](const std::shared_ptr<TextRange>& r) { return &std::as_const(*r).GetStyleParameters(); };
    EXPECT_EQ(record(a), record(b));
    EXPECT_NE(record(b), record(other));
    // Only the range just before is compared.
    EXPECT_NE(record(c), record(a));
    // A record with a family hint stays with its range: copies never take one.
    EXPECT_NE(record(d), record(c));

    // A frame given later shares with the last range before it.
    auto e = range(u"fourth", 12);
    auto g = frame({paragraph({line({e})})});
    auto h = range(u"fifth", 12);
    auto i = frame({paragraph({line({h})})});
    // The two ranges sit in different frames, so sharing does not stop at a frame's edge.
    EXPECT_EQ(record(e), record(h));

    // Changing one range leaves the other as it was.
    b->GetStyleParameters().fontSize = 20;
    // Writing through b gives it a record of its own; a keeps the shared one with size 10.
    EXPECT_NE(record(a), record(b));
    EXPECT_FLOAT_EQ(a->GetStyleParameters().fontSize, 10);
    EXPECT_FLOAT_EQ(b->GetStyleParameters().fontSize, 20);
    // A clone shares until it changes.
    auto copy = BaseObject::CloneAs<TextRange>(*a, false);
    EXPECT_EQ(record(copy), record(a));
    copy->GetStyleParameters().letterSpacing = 0.5f;
    // The clone's letter spacing went into its own record, so the source still reads 0.
    EXPECT_FLOAT_EQ(std::as_const(*a).GetStyleParameters().letterSpacing, 0);
    EXPECT_EQ(f->GetChildren().size(), 2u);
    EXPECT_EQ(g->GetChildren().size(), 1u);
    EXPECT_EQ(i->GetChildren().size(), 1u);
}
