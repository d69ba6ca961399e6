/*
 * Answers the lookups of text resolution from a font manager and a colour manager that are set
 * after construction. While a manager is missing, or when it finds nothing, the answer is an empty
 * string or an empty colour instead of an error, so callers have to test for emptiness.
 */
#include "imaging/Processor/ResolveContext.h"

#include "common/Exception.h"
#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/ColorManagement/ColorSpaces/DesignNamedColorSpace.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"

namespace ZRN {

namespace {

// The full tint of the space; the empty colour without one.
ColorInstance fullTint(const std::shared_ptr<ColorSpace>& space) {
    // This test also covers a space that was not found, and it comes before the components are
    // set.
    ColorInstance color(space);
    if (color.IsEmpty())
        return ColorInstance();
    color.SetComponents(std::vector<float>{1.0f});
    return color;
}

} // namespace

icu::UnicodeString ResolveContext::GetVariableValue(const icu::UnicodeString&) {
    return icu::UnicodeString();
}

// The style flags arrive italic first, but GetFontByStyles is given bold first, in both pairs.
// They are plain bools, so the compiler would accept a wrong order without a word.
std::string ResolveContext::GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                                        bool mayIgnoreBold) {
    VYT_TRY {
        if (!m_fontManager)
            return std::string();
        std::shared_ptr<Font> font = m_fontManager->GetFontByStyles(family, bold, italic, mayIgnoreBold, mayIgnoreItalic,
                                                                    false);
        return font ? font->GetGlobalResourceID() : std::string();
    }
    VYT_CATCH
}

ColorInstance ResolveContext::GetColorByIndex(int index) {
    VYT_TRY {
        if (!m_colorManager)
            return ColorInstance();
        return fullTint(m_colorManager->GetDesignNamedColorSpace(index, false));
    }
    VYT_CATCH
}

ColorInstance ResolveContext::GetColorByName(const std::string& name) {
    VYT_TRY {
        if (!m_colorManager)
            return ColorInstance();
        return fullTint(m_colorManager->GetSeparationColorSpace(name, false));
    }
    VYT_CATCH
}

} // namespace ZRN
