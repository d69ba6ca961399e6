#pragma once

#include "imaging/ColorManagement/ColorInstance.h"

#include <unicode/unistr.h>

#include <memory>
#include <string>

namespace ZRN {

class ColorManager;
class FontManager;

// Where tagged text finds its variables, fonts and colours. The caller of the
// parser or resolver keeps the implementation alive for the whole run; neither
// owns it, so the destructor is protected rather than virtual.
class ITextResolveContext {
public:
    // False: small capitals are split into upper-cased runs at resolution.
    virtual bool IsPrintable() = 0;
    // True when variable values are final now and are parsed as tagged text.
    virtual bool ResolveVariables() = 0;
    // The name arrives trimmed.
    virtual icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) = 0;
    // The resource identifier of the best-fitting font; empty when none fits.
    virtual std::string GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                                    bool mayIgnoreBold) = 0;
    virtual std::shared_ptr<ColorManager> GetColorManager() = 0;
    virtual std::shared_ptr<FontManager> GetFontManager() = 0;
    virtual ColorInstance GetColorByIndex(int index) = 0;
    virtual ColorInstance GetColorByName(const std::string& name) = 0;

protected:
    ~ITextResolveContext() = default;
};

} // namespace ZRN
