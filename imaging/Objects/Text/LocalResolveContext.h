#pragma once

#include "imaging/Objects/Text/ITextResolveContext.h"

#include <memory>

namespace ZRN {

// The smallest resolve context: fonts from one font manager, no variables,
// no colours, small capitals split at resolution. Text made from flat text
// resolves through it.
class LocalResolveContext : public ITextResolveContext {
public:
    explicit LocalResolveContext(const std::shared_ptr<FontManager>& fontManager);

    bool IsPrintable() override;
    bool ResolveVariables() override;
    icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) override;
    std::string GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                            bool mayIgnoreBold) override;
    std::shared_ptr<ColorManager> GetColorManager() override;
    std::shared_ptr<FontManager> GetFontManager() override;
    ColorInstance GetColorByIndex(int index) override;
    ColorInstance GetColorByName(const std::string& name) override;
    virtual ~LocalResolveContext() = default;

private:
    std::shared_ptr<FontManager> fontManager;
    // Stays empty.
    std::shared_ptr<ColorManager> colorManager;
};

} // namespace ZRN
