/*
 * Builds one text div from the input and resolves it against a context that answers from fixed
 * fonts and the input's own variable values. The bytes become parts, the parts become ranges and
 * values, and the ranges are nested as line, paragraph and div before the resolver runs. The fonts
 * are shared between runs, while the context and the text are built afresh in each call, so the
 * values of one input do not reach the next.
 */
#include "FuzzSupport.h"

#include "../tests/imaging/Objects/Text/TextTestFont.h"

#include "imaging/ColorManagement/ColorManager.h"
#include "imaging/FontManagement/FontManager.h"
#include "imaging/Objects/Text/ITextResolveContext.h"
#include "imaging/Objects/Text/TextDiv.h"
#include "imaging/Objects/Text/TextLine.h"
#include "imaging/Objects/Text/TextParagraph.h"
#include "imaging/Objects/Text/TextRange.h"
#include "imaging/Objects/Text/TextResolver.h"

#include <unicode/unistr.h>

#include <map>
#include <string>
#include <vector>

// Tagged text and variable values through the text resolver. The input, as
// UTF-8, is cut at bytes 0x01: the frame text first, then the values of the
// variables "a", "b", "c" and "d", then the text of a literal range that
// follows the first in its line and of a tagged range after it. The first
// byte's low bit chooses whether variables are parsed as tags.
namespace {

class NamedFont : public VytTest::TextTestFont {
public:
    NamedFont(const std::string& id, bool bold) : m_id(id) {
        SetFamilyName("Fuzz");
        SetBold(bold);
    }

protected:
    void CalcGlobalResourceID() override { m_globalResourceID = m_id; }

private:
    std::string m_id;
};

class Context : public ZRN::ITextResolveContext {
public:
    bool IsPrintable() override { return false; }
    bool ResolveVariables() override { return resolve; }
    // A name without a value gives an empty string, so an unknown variable is no error on this
    // side.
    icu::UnicodeString GetVariableValue(const icu::UnicodeString& name) override {
        auto found = values.find(name);
        return found == values.end() ? icu::UnicodeString() : found->second;
    }
    // Chooses by family and weight alone; a family other than "Fuzz" gets an empty name.
    std::string GetFontName(const std::string& family, bool, bool bold, bool, bool) override {
        if (family != "Fuzz")
            return std::string();
        return bold ? "_bold" : "_regular";
    }
    std::shared_ptr<ZRN::ColorManager> GetColorManager() override { return colors; }
    std::shared_ptr<ZRN::FontManager> GetFontManager() override { return fonts; }
    ZRN::ColorInstance GetColorByIndex(int) override { return ZRN::ColorInstance(); }
    ZRN::ColorInstance GetColorByName(const std::string&) override { return ZRN::ColorInstance(); }

    bool resolve = true;
    std::map<icu::UnicodeString, icu::UnicodeString> values;
    std::shared_ptr<ZRN::FontManager> fonts;
    std::shared_ptr<ZRN::ColorManager> colors = ZRN::ColorManager::Create();
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VytFuzz::EnsureLog();
    static std::shared_ptr<ZRN::FontManager> fonts = [] {
        auto manager = ZRN::FontManager::Create();
        manager->AddFont(std::make_shared<NamedFont>("regular", false));
        manager->AddFont(std::make_shared<NamedFont>("bold", true));
        return manager;
    }();
    // Starting with one part keeps parts[0] valid for empty input. Adjacent separators give an
    // empty part: x, 0x01, y, 0x01, 0x01, z makes "x", "y", "", "z", so a is "y", b is empty and c
    // is "z".
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x01)
            parts.emplace_back();
        else
            parts.back().push_back(static_cast<char>(data[i]));
    }
    Context context;
    context.fonts = fonts;
    // An even first byte, or no byte, turns resolving on: 'B' (0x42) does, 'A' (0x41) does not.
    // The byte also stays in the text unless it is a separator.
    context.resolve = size == 0 || !(data[0] & 1);
    const char* names[] = {"a", "b", "c", "d"};
    for (size_t i = 1; i < parts.size() && i <= 4; ++i)
        context.values[icu::UnicodeString::fromUTF8(names[i - 1])] = icu::UnicodeString::fromUTF8(parts[i]);

    auto div = ZRN::TextDiv::Create();
    auto paragraph = ZRN::TextParagraph::Create();
    auto line = ZRN::TextLine::Create();
    auto range = ZRN::TextRange::Create();
    range->SetText(icu::UnicodeString::fromUTF8(parts[0]));
    range->GetStyleParameters().font = fonts->GetFontByID("_regular");
    range->GetStyleParameters().fontSize = 10;
    line->AddChild(range);
    // Parts beyond index 6 are dropped. Both ranges copy the first one's style, so its font and
    // size must be set before this loop.
    for (size_t i = 5; i < parts.size() && i <= 6; ++i) {
        auto more = ZRN::TextRange::Create();
        more->SetText(icu::UnicodeString::fromUTF8(parts[i]));
        more->GetStyleParameters() = range->GetStyleParameters();
        more->SetLiteral(i == 5);
        line->AddChild(more);
    }
    paragraph->AddChild(line);
    div->AddChild(paragraph);
    div->SetJustifyWidth(200);
    try {
        ZRN::TextResolver resolver(&context);
        resolver.Resolve(*div, true);
    } catch (const std::exception&) {
    }
    return 0;
}
