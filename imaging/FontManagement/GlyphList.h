#pragma once

#include <unicode/unistr.h>

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace ZRN {

// Glyph names and the Unicode text behind them, read from text in the format
// of the Adobe Glyph List ("name;XXXX XXXX" lines, "#" comments). The static
// operations work on the one list of the process, which the font manager
// names at start-up before any encoding table is made; a list of one's own
// answers the same questions.
class GlyphList {
public:
    // Reads into the process-wide list; a second call adds to it.
    static void Load(std::istream& stream);
    // The file is read into the process-wide list at the list's first use
    // (a run that meets no glyph name never reads it), after the files named
    // before it and before any stream loaded after it, as Load would.
    static void LoadFileLater(const std::string& path);
    // The text of a glyph name, also of names the list lacks: "uni"/"u" with
    // hexadecimal digits, "_" ligatures, "." suffixes. Empty when nothing fits.
    static icu::UnicodeString GlyphNameToUnicode(const std::string& name);
    // The unit's names in list order, else its "uni%04X" name; never empty.
    static void UnicodeToGlyphNames(char16_t ch, std::vector<std::string>& names);

    static GlyphList& Instance();

    // Blank lines, comments and lines without ";" are passed over; the end of
    // the stream or a line "#--end" ends the reading. Lines are read whole.
    void Read(std::istream& stream);
    icu::UnicodeString NameToUnicode(const std::string& name) const;
    void NamesOf(char16_t ch, std::vector<std::string>& names) const;
    // The list's own names of the unit, in list order, without the "uni" form.
    template <class Visit>
    void ForEachListedName(char16_t ch, Visit visit) const {
        auto range = m_unicodeGlyphNames.equal_range(ch);
        for (auto it = range.first; it != range.second; ++it)
            visit(it->second);
    }

private:
    void appendComponent(const std::string& component, icu::UnicodeString& text) const;

    std::map<std::string, icu::UnicodeString> m_glyphNameUnicodes;
    std::multimap<char16_t, std::string> m_unicodeGlyphNames;
};

} // namespace ZRN
