#pragma once

#include "imaging/Objects/Text/ITextResolveContext.h"

#include <memory>
#include <string>

namespace ZRN {

class ColorManager;
class FontManager;

// What a design resolved for rendering answers text resolution: no variable
// is known (each resolves to the empty text, so bound text becomes empty and
// placeholders that need a variable stay unfilled or hidden); fonts and
// colours come from the managers, which the resolver hands over from the
// design. Made for one resolving pass.
class ResolveContext : public ITextResolveContext {
public:
    ResolveContext() = default;
    ~ResolveContext() = default;

    bool IsPrintable() override { return m_printable; }
    bool ResolveVariables() override { return m_resolveVariables; }
    icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) override;
    // The resource identifier of the font the font manager finds (its own
    // fonts before its parent's); empty without a manager or a font.
    std::string GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                            bool mayIgnoreBold) override;
    std::shared_ptr<ColorManager> GetColorManager() override { return m_colorManager; }
    std::shared_ptr<FontManager> GetFontManager() override { return m_fontManager; }
    // The full tint (1.0) of the design-named space of that index, else the
    // empty colour.
    ColorInstance GetColorByIndex(int index) override;
    // The full tint of the Separation space of that colorant, else the empty
    // colour.
    ColorInstance GetColorByName(const std::string& name) override;

    void SetColorManager(const std::shared_ptr<ColorManager>& manager) { m_colorManager = manager; }
    void SetFontManager(const std::shared_ptr<FontManager>& manager) { m_fontManager = manager; }

private:
    bool m_printable = false;
    bool m_resolveVariables = false;
    std::shared_ptr<ColorManager> m_colorManager;
    std::shared_ptr<FontManager> m_fontManager;
};

} // namespace ZRN
