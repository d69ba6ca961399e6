#pragma once

#include "imaging/FontManagement/SystemFont.h"

#include <map>
#include <memory>
#include <vector>

namespace ZRN {

// A font read from a font file and addressed by two-byte glyph indices,
// big-endian. Encoding remembers which text each glyph shows, for the
// ToUnicode map and the widths that export writes.
class SystemCompositeFont : public SystemFont {
public:
    static std::shared_ptr<SystemCompositeFont> Create(const std::vector<std::string>& files);
    // The same, its facts read from the face already open on the first file
    // (the caller closes it).
    static std::shared_ptr<SystemCompositeFont> Create(const std::vector<std::string>& files, FT_Face face);

    void Apply(BaseObjectsProcessor& processor) override;
    // A new font read afresh from the same files.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    // Also empties the glyph map.
    void ClearUsedCharacters() override;
    // Two-byte codes of the glyphs GetGlyphIndex finds (GetGlyphCode); a
    // surrogate pair is one character. A character without a glyph is logged ("Can't obtain glyph
    // of %x from [%s]") and left out.
    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) override;
    // Always empty: glyph indices say nothing of the text.
    icu::UnicodeString Decode(const std::vector<uint8_t>& bytes) override;

    // Every glyph index Encode wrote, with the text it came from (the last
    // one wins).
    const std::map<uint16_t, icu::UnicodeString>& GetGlyphMap() const { return m_glyphMap; }
    // The code that shows a glyph: its CID in a CID-keyed CFF program (a
    // CIDFontType0 reads codes as CIDs), else the glyph index itself.
    uint16_t GetGlyphCode(uint16_t glyph);

protected:
    explicit SystemCompositeFont(const std::vector<std::string>& files);
    SystemCompositeFont(const std::vector<std::string>& files, FT_Face face);

private:
    uint32_t glyphOfCodePoint(UChar32 codePoint);

    std::map<uint16_t, icu::UnicodeString> m_glyphMap;
};

} // namespace ZRN
