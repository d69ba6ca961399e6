#pragma once

#include "imaging/Objects/PathStyle.h"
#include "imaging/Objects/Text/TextStyleParametersMask.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <string>

namespace ZRN {

class Font;
class TextStyle;

// The complete character style of a text range. Lengths in "em" are
// multiples of fontSize.
class TextStyleParameters {
public:
    TextStyleParameters() = default;
    // Every field but familyHint: the copy starts without one, an assigned
    // record keeps its own. Fonts are shared.
    TextStyleParameters(const TextStyleParameters& other);
    TextStyleParameters& operator=(const TextStyleParameters& other);

    // Copies the field groups whose flag is set. Becoming hidden saves the
    // painting and empties both colours; becoming visible again takes the
    // saved colours back.
    void ApplyMasked(const TextStyleParameters& source, const TextStyleParametersMask& mask);
    // Back to the defaults, except for the painting, the initial font request,
    // the y direction and the saved-colours flag.
    void Reset();
    // Whether neighbouring runs in these two styles may share one range: the
    // same font object, size and scales, and equal fill colours.
    bool HasSameAppearance(const TextStyleParameters& other) const;
    // Every field the same, familyHint included: the same font objects,
    // paintings and saved colours that PathStyle::Identical and the very same
    // object allow to share, numbers down to their bits. Ranges in such
    // styles may share one record.
    bool Identical(const TextStyleParameters& other) const;
    // The width of U+0020 at fontSize; 0 without a font or a size.
    float GetSpaceWidth() const;
    // The font, size and painting of a flat-text run; the render mode decides
    // which colours remain and whether the glyphs clip.
    void SetFromTextStyle(const TextStyle& style, const PathStyle& paint);

    PathStyle pathStyle;
    // The fill and stroke taken when the range became hidden: held apart and
    // shared by copies, since few ranges ever hide.
    struct SavedColors {
        ColorInstance fill;
        ColorInstance stroke;
    };
    std::shared_ptr<const SavedColors> savedColors;
    // The family (or template font name) the font was first resolved from:
    // the fallback of font resolution.
    std::string initialFamily;
    bool initialBold = false;
    bool initialItalic = false;
    std::shared_ptr<Font> font;
    // The font of the flat text the range came from, when font substitutes it.
    std::shared_ptr<Font> sourceFont;
    float fontSize = 0;
    // Distance from the previous baseline; 0 until measured means "from the font".
    float lineSpace = 0;
    // Before every character but the first, in em.
    float letterSpacing = 0;
    // Before the range's first character, in em.
    float kerning = 0;
    // Taken off the range's ascent for a line's first-line ascent.
    float ascentShift = 0;
    float reservedShift = 0;
    float horizontalScale = 1.0f;
    float verticalScale = 1.0f;
    // Size of the lower-case letters of small capitals, as part of fontSize.
    float smallCapsFactor = 0.7f;
    // Extra width of every U+0020, in em.
    float wordSpacing = 0;
    // Takes its place but paints nothing.
    bool hidden = false;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool hasUnderlinePosition = false;
    bool hasUnderlineThickness = false;
    bool allCaps = false;
    bool smallCaps = false;
    // The frame's y axis points down: output flips glyphs to keep them upright.
    bool yDown = false;
    // Below the baseline, positive down.
    float underlinePosition = 0;
    float underlineThickness = 0;
    bool hasTab = false;
    // From the start of the line.
    float tabPosition = 0;
    // Alignment mark numbers 0-9, -1 for none.
    int32_t markId = -1;
    int32_t alignLeftToMark = -1;
    int32_t alignRightToMark = -1;
    std::string family;
    // Used by font resolution when family is empty, then cleared.
    std::string familyHint;
    // The variable whose value will replace the range's text.
    icu::UnicodeString pendingText;
    bool colorsSaved = false;
};

} // namespace ZRN
