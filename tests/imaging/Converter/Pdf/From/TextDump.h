#pragma once

// The texts import placed, as text for comparison: each text with its matrix,
// each span with its font, size, text state, matrix, Unicode, codes and TJ
// adjustments; and the Unicode of a whole page in drawing order.

#include "ImportTestSupport.h"
#include "common/String/String.h"
#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/TextSpan.h"
#include "imaging/Objects/TextStyle.h"

#include <cstdio>
#include <string>

namespace ImportTest {

inline std::string SpanText(const ZRN::TextSpan& span) {
    const ZRN::TextStyle& style = span.GetStyle();
    std::string text = "span " + (style.font ? style.font->GetName() : std::string("-")) + " " +
                       Number(style.fontSize) + " " + MatrixText(style.matrix);
    auto setting = [&](const char* name, float value, float plain) {
        if (value != plain)
            text += std::string(" ") + name + " " + Number(value);
    };
    setting("Tc", style.charSpacing, 0);
    setting("Tw", style.wordSpacing, 0);
    setting("Tz", style.horizontalScaling, 100);
    setting("TL", style.leading, 0);
    setting("Ts", style.rise, 0);
    if (style.renderMode != 0)
        text += " Tr " + std::to_string(style.renderMode);
    if (style.continuesPrevious)
        text += " continues";
    text += " \"" + CommonUtils::String::UTF16ToUTF8(span.GetUnicodeText()) + "\"";
    if (!span.GetCodes().empty()) {
        text += " codes";
        for (uint8_t code : span.GetCodes()) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%02X", code);
            text += std::string(" ") + hex;
        }
    }
    bool adjusted = false;
    for (float offset : span.GetCharOffsets())
        adjusted = adjusted || offset != 0;
    if (adjusted) {
        text += " adjust";
        for (float offset : span.GetCharOffsets())
            text += " " + Number(offset);
    }
    return text;
}

// Texts anywhere below the group, depth first, each followed by its spans.
inline void DumpTexts(const ZRN::DesignGroup& group, std::string& text) {
    for (const auto& child : group.GetChildren()) {
        if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child)) {
            DumpTexts(*inner, text);
            continue;
        }
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child);
        auto flat = object ? std::dynamic_pointer_cast<ZRN::Text>(object->GetObject()) : nullptr;
        if (!flat)
            continue;
        text += "text " + MatrixText(child->GetMatrix()) + "\n";
        for (const auto& span : flat->GetSpans())
            text += "  " + SpanText(*span) + "\n";
    }
}

inline std::string DumpTexts(const ZRN::DesignGroup& group) {
    std::string text;
    DumpTexts(group, text);
    return text;
}

// The Unicode of every span below the group, in drawing order.
inline void UnicodeOf(const ZRN::DesignGroup& group, icu::UnicodeString& text) {
    for (const auto& child : group.GetChildren()) {
        if (auto inner = std::dynamic_pointer_cast<ZRN::DesignGroup>(child)) {
            UnicodeOf(*inner, text);
            continue;
        }
        auto object = std::dynamic_pointer_cast<ZRN::DesignObject>(child);
        if (auto flat = object ? std::dynamic_pointer_cast<ZRN::Text>(object->GetObject()) : nullptr)
            for (const auto& span : flat->GetSpans())
                text += span->GetUnicodeText();
    }
}

} // namespace ImportTest
