/*
 * Keeps the style record of a text range consistent while it is copied, merged, reset, compared or
 * filled from a flat-text style. Resolution works on whole records: ApplyMasked moves only flagged
 * groups from one record into another, while assignment takes over nearly everything. Hiding is
 * more than a flag, because it also empties the colours in pathStyle and keeps them in
 * savedColors. Fonts and saved colours are shared pointers, so copies refer to the same objects,
 * and the comparisons test those pointers, not what they point to.
 */
#include "imaging/Objects/Text/TextStyleParameters.h"

#include "common/Exception.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/SameBits.h"
#include "imaging/Objects/TextStyle.h"

#include <cmath>

namespace ZRN {

// The members get their defaults first, so the assignment finds an empty familyHint of its own and
// puts that back: the new record has no hint whatever the source holds.
TextStyleParameters::TextStyleParameters(const TextStyleParameters& other) {
    *this = other;
}

TextStyleParameters& TextStyleParameters::operator=(const TextStyleParameters& other) {
    if (this == &other)
        return *this;
    // Set aside here and put back near the end, so the target's own hint survives. The fields are
    // listed by hand: one added to the class must be added here and in Identical too, or copies
    // lose it silently.
    std::string ownHint = std::move(familyHint);
    pathStyle = other.pathStyle;
    // Only the pointer is copied. That is sound because the colours behind it are const, and a
    // record that hides again gets a new object and leaves the shared one alone.
    savedColors = other.savedColors;
    initialFamily = other.initialFamily;
    initialBold = other.initialBold;
    initialItalic = other.initialItalic;
    font = other.font;
    sourceFont = other.sourceFont;
    fontSize = other.fontSize;
    lineSpace = other.lineSpace;
    letterSpacing = other.letterSpacing;
    kerning = other.kerning;
    ascentShift = other.ascentShift;
    reservedShift = other.reservedShift;
    horizontalScale = other.horizontalScale;
    verticalScale = other.verticalScale;
    smallCapsFactor = other.smallCapsFactor;
    wordSpacing = other.wordSpacing;
    hidden = other.hidden;
    bold = other.bold;
    italic = other.italic;
    underline = other.underline;
    hasUnderlinePosition = other.hasUnderlinePosition;
    hasUnderlineThickness = other.hasUnderlineThickness;
    allCaps = other.allCaps;
    smallCaps = other.smallCaps;
    yDown = other.yDown;
    underlinePosition = other.underlinePosition;
    underlineThickness = other.underlineThickness;
    hasTab = other.hasTab;
    tabPosition = other.tabPosition;
    markId = other.markId;
    alignLeftToMark = other.alignLeftToMark;
    alignRightToMark = other.alignRightToMark;
    family = other.family;
    familyHint = std::move(ownHint);
    pendingText = other.pendingText;
    colorsSaved = other.colorsSaved;
    return *this;
}

// The flagged groups are copied first and the colours dealt with last, so a call that both hides
// the range and changes its fill saves the new fill, then empties it. The stroke colour is never
// taken from the source.
void TextStyleParameters::ApplyMasked(const TextStyleParameters& source, const TextStyleParametersMask& mask) {
    VYT_TRY {
        if (&source == this)
            return;
        using M = TextStyleParametersMask;
        bool wasHidden = hidden;
        if (mask[M::Family]) {
            // The font pointer stays as it was; a changed family only makes the record forget
            // which flat-text font it stood in for.
            family = source.family;
            sourceFont.reset();
        }
        if (mask[M::FontSize])
            fontSize = source.fontSize;
        if (mask[M::LineSpace])
            lineSpace = source.lineSpace;
        if (mask[M::LetterSpacing])
            letterSpacing = source.letterSpacing;
        if (mask[M::Kerning])
            kerning = source.kerning;
        if (mask[M::AscentShift])
            ascentShift = source.ascentShift;
        if (mask[M::ReservedShift])
            reservedShift = source.reservedShift;
        if (mask[M::HorizontalScale])
            horizontalScale = source.horizontalScale;
        if (mask[M::VerticalScale])
            verticalScale = source.verticalScale;
        if (mask[M::SmallCapsFactor])
            smallCapsFactor = source.smallCapsFactor;
        if (mask[M::WordSpacing])
            wordSpacing = source.wordSpacing;
        if (mask[M::Hidden])
            hidden = source.hidden;
        if (mask[M::Bold])
            bold = source.bold;
        if (mask[M::Italic])
            italic = source.italic;
        if (mask[M::AllCaps])
            allCaps = source.allCaps;
        if (mask[M::SmallCaps])
            smallCaps = source.smallCaps;
        if (mask[M::Underline]) {
            // The has-flags say whether position and thickness were given, so all five fields move
            // together; a flag without its number would pair with a stale value.
            underline = source.underline;
            hasUnderlinePosition = source.hasUnderlinePosition;
            hasUnderlineThickness = source.hasUnderlineThickness;
            underlinePosition = source.underlinePosition;
            underlineThickness = source.underlineThickness;
        }
        if (mask[M::FillColor])
            pathStyle.fillColor = source.pathStyle.fillColor;
        if (mask[M::Tab]) {
            // A position counts only together with its flag, so one mask bit covers both.
            hasTab = source.hasTab;
            tabPosition = source.tabPosition;
        }
        if (mask[M::MarkId])
            markId = source.markId;
        if (mask[M::AlignLeftToMark])
            alignLeftToMark = source.alignLeftToMark;
        if (mask[M::AlignRightToMark])
            alignRightToMark = source.alignRightToMark;

        if (hidden) {
            savedColors = std::make_shared<const SavedColors>(SavedColors{pathStyle.fillColor, pathStyle.strokeColor});
            colorsSaved = true;
            pathStyle.fillColor = ColorInstance();
            pathStyle.strokeColor = ColorInstance();
        } else if (wasHidden && colorsSaved) {
            // Colours come back only if they were put away here. A record whose hidden field was
            // set directly has colorsSaved false and keeps its painting when shown again, instead
            // of getting empty colours.
            colorsSaved = false;
            // Nothing saved reads as the empty colours.
            pathStyle.fillColor = savedColors ? savedColors->fill : ColorInstance();
            pathStyle.strokeColor = savedColors ? savedColors->stroke : ColorInstance();
        }
    }
    VYT_CATCH
}

// The values repeat the member initialisers in the class and have to change with them. Scales go
// back to 1, not 0, and marks to -1, because 0 is a valid mark number.
void TextStyleParameters::Reset() {
    VYT_TRY {
        font.reset();
        sourceFont.reset();
        family.clear();
        familyHint.clear();
        fontSize = lineSpace = letterSpacing = kerning = ascentShift = reservedShift = wordSpacing = 0;
        underlinePosition = underlineThickness = tabPosition = 0;
        horizontalScale = verticalScale = 1.0f;
        smallCapsFactor = 0.7f;
        hidden = bold = italic = underline = hasUnderlinePosition = hasUnderlineThickness = false;
        allCaps = smallCaps = hasTab = false;
        pendingText.remove();
        markId = alignLeftToMark = alignRightToMark = -1;
    }
    VYT_CATCH
}

// Fonts are compared as objects, so two separately loaded copies of one font count as different.
// Stroke, spacing and underline play no part: runs that differ only in these still match.
bool TextStyleParameters::HasSameAppearance(const TextStyleParameters& other) const {
    VYT_TRY {
        return font == other.font && fontSize == other.fontSize && horizontalScale == other.horizontalScale &&
               verticalScale == other.verticalScale && pathStyle.fillColor == other.pathStyle.fillColor;
    }
    VYT_CATCH
}

// Stricter than HasSameAppearance, since a match lets two ranges use one record. Numbers go by
// bits, so 0 and -0 differ although == calls them equal. Two records hidden separately differ even
// with equal colours, as each has its own savedColors object. A copy of a record with a non-empty
// familyHint is not identical to it either, because the copy starts without the hint.
bool TextStyleParameters::Identical(const TextStyleParameters& other) const {
    return font == other.font && sourceFont == other.sourceFont && pathStyle.Identical(other.pathStyle) &&
           savedColors == other.savedColors && colorsSaved == other.colorsSaved && initialFamily == other.initialFamily &&
           initialBold == other.initialBold && initialItalic == other.initialItalic && family == other.family &&
           familyHint == other.familyHint && pendingText == other.pendingText &&
           SameBits(fontSize, other.fontSize) && SameBits(lineSpace, other.lineSpace) &&
           SameBits(letterSpacing, other.letterSpacing) && SameBits(kerning, other.kerning) &&
           SameBits(ascentShift, other.ascentShift) && SameBits(reservedShift, other.reservedShift) &&
           SameBits(horizontalScale, other.horizontalScale) && SameBits(verticalScale, other.verticalScale) &&
           SameBits(smallCapsFactor, other.smallCapsFactor) && SameBits(wordSpacing, other.wordSpacing) &&
           hidden == other.hidden && bold == other.bold && italic == other.italic && underline == other.underline &&
           hasUnderlinePosition == other.hasUnderlinePosition &&
           hasUnderlineThickness == other.hasUnderlineThickness && allCaps == other.allCaps &&
           smallCaps == other.smallCaps && yDown == other.yDown &&
           SameBits(underlinePosition, other.underlinePosition) && SameBits(underlineThickness, other.underlineThickness) &&
           hasTab == other.hasTab && SameBits(tabPosition, other.tabPosition) && markId == other.markId &&
           alignLeftToMark == other.alignLeftToMark && alignRightToMark == other.alignRightToMark;
}

// The test is written as a negated "greater than" so that a NaN size also gives 0; infinity is
// caught separately. The font is shared and holds one current size, so it is set before measuring
// and stays at this size afterwards, even though the method is const. Neither horizontalScale nor
// wordSpacing is included in the result.
float TextStyleParameters::GetSpaceWidth() const {
    VYT_TRY {
        if (!font || !(fontSize > 0) || !std::isfinite(fontSize))
            return 0;
        font->SetSize(fontSize);
        return font->GetCharWidth(u' ');
    }
    VYT_CATCH
}

// The painting is taken whole first, and the render mode then removes colours from it. With a
// black fill and a red stroke, mode 0 leaves only the black fill, mode 1 only the red stroke, and
// mode 2 both. Fields not assigned here, such as spacing, underline and family, keep their values,
// so a reused record needs Reset beforehand if they must not carry over.
void TextStyleParameters::SetFromTextStyle(const TextStyle& style, const PathStyle& paint) {
    font = style.font;
    sourceFont.reset();
    fontSize = style.fontSize;
    pathStyle = paint;
    switch (style.renderMode) {
    case 0:
        pathStyle.strokeColor = ColorInstance();
        break;
    case 1:
        pathStyle.fillColor = ColorInstance();
        break;
    case 2:
        break;
    case 7:
        pathStyle.clip = true;
        break;
    default:
        // Invisible, and the modes that paint and clip at once, which a range
        // cannot hold.
        pathStyle.fillColor = ColorInstance();
        pathStyle.strokeColor = ColorInstance();
        break;
    }
}

} // namespace ZRN
