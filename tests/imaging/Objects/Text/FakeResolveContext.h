/*
 * Stands in for the text resolving context: a test fills the public maps and flags, hands the
 * object to the code under test, then reads which names, indexes and fonts were asked for. Each
 * lookup of a variable, font or colour first appends its request to a list and then searches, so
 * misses are recorded like hits. The lists are not cleared here, so they grow when one object
 * serves several resolutions.
 */
#pragma once

// A resolve context for the tag and resolution tests: variables from a map,
// fonts from a manager the test fills, colours by index or name from maps;
// every request is recorded.

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text/ITextResolveContext.h"

#include "common/String/String.h"

#include <map>
#include <string>
#include <vector>

namespace VytTest {

class FakeResolveContext : public ZRN::ITextResolveContext {
public:
    struct FontRequest {
        std::string family;
        // Same order as GetFontName's parameters, italic before bold, because the request is built
        // by position.
        bool italic, bold, mayIgnoreItalic, mayIgnoreBold;
    };

    bool IsPrintable() override { return printable; }
    bool ResolveVariables() override { return resolveVariables; }
    icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) override {
        variableRequests.push_back(name);
        auto found = variables.find(name);
        // An unknown name gives an empty string, which the caller cannot tell from a variable
        // whose value is empty.
        return found == variables.end() ? icu::UnicodeString() : found->second;
    }
    std::string GetFontName(const std::string& family, bool italic, bool bold, bool mayIgnoreItalic,
                            bool mayIgnoreBold) override {
        fontRequests.push_back({family, italic, bold, mayIgnoreItalic, mayIgnoreBold});
        // With noFonts the font lookup fails although GetFontManager still hands out the manager.
        if (noFonts || !fontManager)
            return std::string();
        // GetFontByStyles takes bold before italic and mayIgnoreBold before mayIgnoreItalic, the
        // reverse of this method's order; all are bool, so a swap would compile unnoticed.
        auto font = fontManager->GetFontByStyles(family, bold, italic, mayIgnoreBold, mayIgnoreItalic, false);
        return font ? font->GetGlobalResourceID() : std::string();
    }
    std::shared_ptr<ZRN::ColorManager> GetColorManager() override { return colorManager; }
    std::shared_ptr<ZRN::FontManager> GetFontManager() override { return fontManager; }
    ZRN::ColorInstance GetColorByIndex(int index) override {
        indexRequests.push_back(index);
        auto found = byIndex.find(index);
        return found == byIndex.end() ? ZRN::ColorInstance() : found->second;
    }
    ZRN::ColorInstance GetColorByName(const std::string& name) override {
        nameRequests.push_back(name);
        auto found = byName.find(name);
        return found == byName.end() ? ZRN::ColorInstance() : found->second;
    }

    void Set(const char16_t* name, const char16_t* value) { variables[icu::UnicodeString(name)] = value; }

    bool printable = false;
    bool resolveVariables = true;
    bool noFonts = false;
    std::map<icu::UnicodeString, icu::UnicodeString> variables;
    std::shared_ptr<ZRN::ColorManager> colorManager;
    std::shared_ptr<ZRN::FontManager> fontManager;
    std::map<int, ZRN::ColorInstance> byIndex;
    std::map<std::string, ZRN::ColorInstance> byName;
    std::vector<icu::UnicodeString> variableRequests;
    std::vector<FontRequest> fontRequests;
    std::vector<int> indexRequests;
    std::vector<std::string> nameRequests;
};

} // namespace VytTest
