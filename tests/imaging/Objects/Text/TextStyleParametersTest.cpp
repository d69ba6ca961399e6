/*
 * Pins down how a text style record is copied, merged, reset and compared. ApplyMasked is the
 * centre of it: a mask names groups of fields, and only those move from a source record to a
 * target, with side effects for hidden text and for the source font. The other tests cover what
 * survives a copy or a Reset, which differences count as a change of appearance, and how a flat
 * TextStyle is taken over by its render mode.
 */
#include "TextTestFont.h"

#include "imaging/ColorManagement/ColorSpaces/DeviceColorSpace.h"
#include "imaging/Objects/Text/TextStyleParameters.h"
#include "imaging/Objects/Text/TextStyleParametersMask.h"
#include "imaging/Objects/TextStyle.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

using namespace ZRN;

namespace {

using M = TextStyleParametersMask;

// Supplies grey colours for the painting tests. They share one colour space object, so two of them
// differ by their grey value alone.
class TextStyleParametersFixture : public ::testing::Test {
protected:
    ColorInstance color(float gray) {
        ColorInstance c(m_gray);
        c.SetComponents(std::vector<float>{gray});
        return c;
    }
    std::shared_ptr<DeviceColorSpace> m_gray = DeviceColorSpace::Create(DeviceColorSpace::Kind::Gray);
};

} // namespace

TEST(TextStyleParameters, DefaultsOfTheRecord) {
    TextStyleParameters params;
    EXPECT_EQ(params.horizontalScale, 1.0f);
    EXPECT_EQ(params.verticalScale, 1.0f);
    EXPECT_FLOAT_EQ(params.smallCapsFactor, 0.7f);
    EXPECT_EQ(params.markId, -1);
    EXPECT_EQ(params.alignLeftToMark, -1);
    EXPECT_EQ(params.alignRightToMark, -1);
    EXPECT_EQ(params.fontSize, 0.0f);
    EXPECT_FALSE(params.font);
}

// The family hint belongs to one record and does not travel. A copy starts with an empty hint, and
// an assignment leaves the target's own hint as it was, while the other fields checked here come
// over and the font object is shared.
TEST(TextStyleParameters, CopiesLeaveOutTheFamilyHint) {
    TextStyleParameters source;
    source.familyHint = "Hint";
    source.family = "Family";
    source.fontSize = 12;
    source.pendingText = icu::UnicodeString(u"var");
    source.font = VytTest::TextTestFont::Create();

    TextStyleParameters copy(source);
    EXPECT_TRUE(copy.familyHint.empty());
    EXPECT_EQ(copy.family, "Family");
    EXPECT_EQ(copy.fontSize, 12);
    EXPECT_EQ(copy.pendingText, icu::UnicodeString(u"var"));
    EXPECT_EQ(copy.font, source.font);

    TextStyleParameters target;
    target.familyHint = "Own";
    target = source;
    EXPECT_EQ(target.familyHint, "Own");
    EXPECT_EQ(target.family, "Family");

    // Assigning a record to itself must not lose the hint either.
    target = target;
    EXPECT_EQ(target.familyHint, "Own");
}

// Hiding sets the fill and stroke aside inside the target and empties them; showing puts them
// back. The mask carries the Hidden flag both times, and the value of hidden in the source decides
// the direction.
TEST_F(TextStyleParametersFixture, HiddenSavesAndVisibleRestoresTheColours) {
    TextStyleParameters target;
    target.pathStyle.fillColor = color(0.25f);
    target.pathStyle.strokeColor = color(0.75f);
    TextStyleParameters hidden;
    hidden.hidden = true;
    TextStyleParametersMask mask;
    mask.Set(M::Hidden);

    target.ApplyMasked(hidden, mask);
    EXPECT_TRUE(target.hidden);
    EXPECT_TRUE(target.colorsSaved);
    EXPECT_TRUE(target.pathStyle.fillColor.IsEmpty());
    EXPECT_TRUE(target.pathStyle.strokeColor.IsEmpty());

    // This source has no colours of its own, so the ones that return can only come from what the
    // target saved.
    TextStyleParameters visible;
    target.ApplyMasked(visible, mask);
    EXPECT_FALSE(target.hidden);
    EXPECT_FALSE(target.colorsSaved);
    EXPECT_EQ(target.pathStyle.fillColor, color(0.25f));
    EXPECT_EQ(target.pathStyle.strokeColor, color(0.75f));
    // Guards against fill and stroke being swapped on the way back.
    EXPECT_NE(target.pathStyle.fillColor, color(0.75f));
}

// Fill, stroke and line width live in the same path style, so copying the style as a whole would
// be an easy mistake. The target keeps its stroke of 0.5 and its width of 3 although the source
// has other values for both.
TEST_F(TextStyleParametersFixture, FillColourFlagCopiesOnlyTheFill) {
    TextStyleParameters target;
    target.pathStyle.strokeColor = color(0.5f);
    target.pathStyle.lineWidth = 3;
    TextStyleParameters source;
    source.pathStyle.fillColor = color(0.1f);
    source.pathStyle.strokeColor = color(0.9f);
    source.pathStyle.lineWidth = 7;
    source.fontSize = 30;
    TextStyleParametersMask mask;
    mask.Set(M::FillColor);
    target.ApplyMasked(source, mask);
    EXPECT_EQ(target.pathStyle.fillColor, color(0.1f));
    EXPECT_EQ(target.pathStyle.strokeColor, color(0.5f));
    EXPECT_EQ(target.pathStyle.lineWidth, 3);
    EXPECT_EQ(target.fontSize, 0);
}

// Applies one flag at a time to a fresh record and checks every group after it. This works only
// while each source value differs from the default: a mark id of -1, for example, would look
// copied under every flag. A new group needs a value here and a line in the table.
TEST(TextStyleParameters, EachFlagCopiesItsGroupOnly) {
    TextStyleParameters source;
    source.family = "F";
    source.fontSize = 11;
    source.lineSpace = 12;
    source.letterSpacing = 0.1f;
    source.kerning = 0.2f;
    source.ascentShift = 3;
    source.reservedShift = 4;
    source.horizontalScale = 0.5f;
    source.verticalScale = 1.5f;
    source.smallCapsFactor = 0.6f;
    source.bold = true;
    source.italic = true;
    source.underline = true;
    source.hasUnderlinePosition = true;
    source.hasUnderlineThickness = true;
    source.underlinePosition = 2;
    source.underlineThickness = 0.5f;
    source.allCaps = true;
    source.smallCaps = true;
    source.hasTab = true;
    source.tabPosition = 40;
    source.markId = 3;
    source.alignLeftToMark = 4;
    source.alignRightToMark = 5;
    source.wordSpacing = 0.3f;

    struct Case {
        M::Flag flag;
        // Tells whether the group's values have arrived. The floats are compared exactly, as a
        // plain copy must not change them.
        std::function<bool(const TextStyleParameters&)> copied;
    };
    const std::vector<Case> cases = {
        {M::Family, [](const TextStyleParameters& p) { return p.family == "F"; }},
        {M::FontSize, [](const TextStyleParameters& p) { return p.fontSize == 11; }},
        {M::LineSpace, [](const TextStyleParameters& p) { return p.lineSpace == 12; }},
        {M::LetterSpacing, [](const TextStyleParameters& p) { return p.letterSpacing == 0.1f; }},
        {M::Kerning, [](const TextStyleParameters& p) { return p.kerning == 0.2f; }},
        {M::AscentShift, [](const TextStyleParameters& p) { return p.ascentShift == 3; }},
        {M::ReservedShift, [](const TextStyleParameters& p) { return p.reservedShift == 4; }},
        {M::HorizontalScale, [](const TextStyleParameters& p) { return p.horizontalScale == 0.5f; }},
        {M::VerticalScale, [](const TextStyleParameters& p) { return p.verticalScale == 1.5f; }},
        {M::SmallCapsFactor, [](const TextStyleParameters& p) { return p.smallCapsFactor == 0.6f; }},
        {M::Bold, [](const TextStyleParameters& p) { return p.bold; }},
        {M::Italic, [](const TextStyleParameters& p) { return p.italic; }},
        {M::Underline,
         [](const TextStyleParameters& p) {
             // One flag carries five fields: a position or thickness without its has-flag would be
             // incomplete.
             return p.underline && p.hasUnderlinePosition && p.hasUnderlineThickness && p.underlinePosition == 2 &&
                    p.underlineThickness == 0.5f;
         }},
        {M::AllCaps, [](const TextStyleParameters& p) { return p.allCaps; }},
        {M::SmallCaps, [](const TextStyleParameters& p) { return p.smallCaps; }},
        {M::Tab, [](const TextStyleParameters& p) { return p.hasTab && p.tabPosition == 40; }},
        {M::MarkId, [](const TextStyleParameters& p) { return p.markId == 3; }},
        {M::AlignLeftToMark, [](const TextStyleParameters& p) { return p.alignLeftToMark == 4; }},
        {M::AlignRightToMark, [](const TextStyleParameters& p) { return p.alignRightToMark == 5; }},
        {M::WordSpacing, [](const TextStyleParameters& p) { return p.wordSpacing == 0.3f; }},
    };
    for (const Case& c : cases) {
        TextStyleParametersMask mask;
        mask.Set(c.flag);
        TextStyleParameters target;
        target.ApplyMasked(source, mask);
        EXPECT_TRUE(c.copied(target)) << "flag " << c.flag;
        // The cross-check: with 20 groups this makes 20 * 19 = 380 tests that a flag left a
        // foreign group alone.
        for (const Case& other : cases) {
            if (other.flag != c.flag) {
                EXPECT_FALSE(other.copied(target)) << "flag " << c.flag << " copied flag " << other.flag;
            }
        }
    }
}

// Both records name the same family, so a version that acts only on a change of name would keep
// the old source font and fail here.
TEST(TextStyleParameters, FamilyFlagAlwaysReleasesTheSourceFont) {
    TextStyleParameters target;
    target.family = "Same";
    target.sourceFont = VytTest::TextTestFont::Create();
    TextStyleParameters source;
    source.family = "Same";
    TextStyleParametersMask mask;
    mask.Set(M::Family);
    target.ApplyMasked(source, mask);
    EXPECT_FALSE(target.sourceFont);
}

// Reset is not the same as assigning a new record. Painting, the y direction, the initial family
// and bold, and the colorsSaved mark stay, while the font, the scales, the marks and the text
// settings return to their defaults, such as 0.7 for the small caps factor and -1 for the mark id.
TEST_F(TextStyleParametersFixture, ResetKeepsPaintingAndDirection) {
    TextStyleParameters params;
    params.pathStyle.fillColor = color(0.3f);
    params.yDown = true;
    params.initialFamily = "Initial";
    params.initialBold = true;
    params.colorsSaved = true;
    params.font = VytTest::TextTestFont::Create();
    params.smallCapsFactor = 0.5f;
    params.horizontalScale = 3;
    params.markId = 2;
    params.family = "F";
    params.familyHint = "H";
    params.pendingText = icu::UnicodeString(u"v");
    params.allCaps = true;
    params.Reset();
    EXPECT_EQ(params.pathStyle.fillColor, color(0.3f));
    EXPECT_TRUE(params.yDown);
    EXPECT_EQ(params.initialFamily, "Initial");
    EXPECT_TRUE(params.initialBold);
    EXPECT_TRUE(params.colorsSaved);
    EXPECT_FALSE(params.font);
    EXPECT_FLOAT_EQ(params.smallCapsFactor, 0.7f);
    EXPECT_EQ(params.horizontalScale, 1.0f);
    EXPECT_EQ(params.markId, -1);
    EXPECT_TRUE(params.family.empty());
    EXPECT_TRUE(params.familyHint.empty());
    EXPECT_TRUE(params.pendingText.isEmpty());
    EXPECT_FALSE(params.allCaps);
}

// The font is compared by identity and not by content, so a clone of it already counts as another
// appearance. The bold flag does not count while the font object is the same.
TEST_F(TextStyleParametersFixture, SameAppearanceNeedsTheSameFontObject) {
    auto font = VytTest::TextTestFont::Create();
    TextStyleParameters a;
    a.font = font;
    a.fontSize = 10;
    a.pathStyle.fillColor = color(0.5f);
    TextStyleParameters b = a;
    b.bold = true;
    EXPECT_TRUE(a.HasSameAppearance(b));
    b.font = std::static_pointer_cast<Font>(font->Clone(false));
    EXPECT_FALSE(a.HasSameAppearance(b));
    // Each difference is undone before the next one is tried, so every failure to match has one
    // cause.
    b.font = font;
    b.horizontalScale = 0.9f;
    EXPECT_FALSE(a.HasSameAppearance(b));
    b.horizontalScale = 1;
    b.pathStyle.fillColor = color(0.6f);
    EXPECT_FALSE(a.HasSameAppearance(b));
}

// The width is the font's space advance times the size, here 0.25 * 12 = 3. A missing font, a size
// of zero and an infinite size all give 0, so callers get a finite number in each of these cases.
TEST(TextStyleParameters, SpaceWidthNeedsFontAndSize) {
    TextStyleParameters params;
    EXPECT_EQ(params.GetSpaceWidth(), 0);
    auto font = VytTest::TextTestFont::Create();
    font->widths[u' '] = 0.25f;
    params.font = font;
    EXPECT_EQ(params.GetSpaceWidth(), 0);
    params.fontSize = 12;
    EXPECT_FLOAT_EQ(params.GetSpaceWidth(), 3);
    params.fontSize = std::numeric_limits<float>::infinity();
    EXPECT_EQ(params.GetSpaceWidth(), 0);
}

TEST(TextStyleParametersMask, ClearOnBreakKeepsTheLineBreakGroups) {
    TextStyleParametersMask mask;
    for (size_t flag = 0; flag < M::FlagCount; ++flag)
        mask.Set(flag);
    mask.ClearOnBreak();
    // These are the numeric positions of the flags in the mask. Inserting or reordering flags
    // shifts them, and this list has to be adjusted along with that.
    const std::set<size_t> kept = {1, 2, 3, 10, 12, 13, 14, 15, 16};
    for (size_t flag = 0; flag < M::FlagCount; ++flag)
        EXPECT_EQ(mask[flag], kept.count(flag) == 1) << "flag " << flag;
    mask.Clear();
    for (size_t flag = 0; flag < M::FlagCount; ++flag)
        EXPECT_FALSE(mask[flag]);
}

// The render mode decides which of the paint's colours are taken over. A colour that the mode does
// not use is left empty, and the line width comes over in every mode. The modes -1 and 8 lie
// outside the known range and give no painting and no clip, without an error.
TEST_F(TextStyleParametersFixture, FromFlatTextStyleByRenderMode) {
    PathStyle paint;
    paint.fillColor = color(0.25f);
    paint.strokeColor = color(0.75f);
    paint.lineWidth = 3;
    auto font = VytTest::TextTestFont::Create();

    struct Case {
        int32_t mode;
        bool fill;
        bool stroke;
        bool clip;
    };
    for (const Case& c : std::vector<Case>{
             {0, true, false, false},
             {1, false, true, false},
             {2, true, true, false},
             {3, false, false, false},
             {4, false, false, false},
             {5, false, false, false},
             {6, false, false, false},
             {7, true, true, true},
             {-1, false, false, false},
             {8, false, false, false},
         }) {
        SCOPED_TRACE(c.mode);
        TextStyle style;
        style.font = font;
        style.fontSize = 11;
        style.charSpacing = 4;
        style.renderMode = c.mode;

        TextStyleParameters params;
        // Set beforehand to show that the conversion drops an earlier source font but leaves the
        // letter spacing alone, even though the flat style has a character spacing of 4.
        params.sourceFont = VytTest::TextTestFont::Create();
        params.letterSpacing = 0.5f;
        params.SetFromTextStyle(style, paint);
        EXPECT_EQ(params.font, font);
        EXPECT_FALSE(params.sourceFont);
        EXPECT_EQ(params.fontSize, 11.0f);
        // Only font, size and painting come over.
        EXPECT_EQ(params.letterSpacing, 0.5f);
        EXPECT_EQ(params.pathStyle.lineWidth, 3.0f);
        // Compares whether a colour is present at all; its value is checked below only for the
        // modes that use it.
        EXPECT_EQ(!params.pathStyle.fillColor.IsEmpty(), c.fill);
        EXPECT_EQ(!params.pathStyle.strokeColor.IsEmpty(), c.stroke);
        if (c.fill)
            EXPECT_EQ(params.pathStyle.fillColor, paint.fillColor);
        if (c.stroke)
            EXPECT_EQ(params.pathStyle.strokeColor, paint.strokeColor);
        EXPECT_EQ(params.pathStyle.clip, c.clip);
    }
}
