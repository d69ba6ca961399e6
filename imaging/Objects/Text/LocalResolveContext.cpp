/*
 * Answers a text resolver with the two things it has, the font manager kept from construction and
 * a yes to resolving variables, and gives empty or default-built values for the rest. No answer
 * depends on an argument or changes the object, so the calls may come in any order.
 */
#include "imaging/Objects/Text/LocalResolveContext.h"

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/FontManager.h"

namespace ZRN {

LocalResolveContext::LocalResolveContext(const std::shared_ptr<FontManager>& fontManager)
    : fontManager(fontManager) {}

bool LocalResolveContext::IsPrintable() { return false; }

bool LocalResolveContext::ResolveVariables() { return true; }

icu::UnicodeString LocalResolveContext::GetVariableValue(const icu::UnicodeString&) { return icu::UnicodeString(); }

std::string LocalResolveContext::GetFontName(const std::string&, bool, bool, bool, bool) { return std::string(); }

std::shared_ptr<ColorManager> LocalResolveContext::GetColorManager() { return colorManager; }

std::shared_ptr<FontManager> LocalResolveContext::GetFontManager() { return fontManager; }

ColorInstance LocalResolveContext::GetColorByIndex(int) { return ColorInstance(); }

ColorInstance LocalResolveContext::GetColorByName(const std::string&) { return ColorInstance(); }

} // namespace ZRN
