#pragma once

#include "imaging/FontManagement/SystemFont.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace ZRN {

class EncodingTable;
class FontEncodingInstance;

// A font read from a font file and addressed by one-byte codes. Before export
// it picks, from the characters used, a built-in encoding or one of its own;
// more than 256 characters are split into font views of 256 each.
class SystemSimpleFont : public SystemFont {
public:
    static std::shared_ptr<SystemSimpleFont> Create(const std::vector<std::string>& files);
    // The same, its facts read from the face already open on the first file
    // (the caller closes it).
    static std::shared_ptr<SystemSimpleFont> Create(const std::vector<std::string>& files, FT_Face face);

    void Apply(BaseObjectsProcessor& processor) override;
    // A new font read afresh from the same files.
    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void ClearUsedCharacters() override;
    // Through the encoding chosen; without one nothing is written and the
    // text decoded is empty.
    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) override;
    icu::UnicodeString Decode(const std::vector<uint8_t>& bytes) override;
    // The font view holding the character once the font is split, else the
    // font itself.
    std::shared_ptr<Font> GetFontForCharacter(char16_t ch) override;

    // Up to 256 used characters: the first of StandardEncoding,
    // MacRomanEncoding, MacExpertEncoding and WinAnsiEncoding that encodes
    // them all, else a table of the font's own (codes from 0 in character
    // order). More: one font view per group of 256, and no encoding.
    void PrepareEncodings();
    const std::shared_ptr<EncodingTable>& GetEncoding() const { return m_encoding; }
    // The font views, in the order of their groups.
    void GetEncodingInstances(std::vector<std::shared_ptr<FontEncodingInstance>>& instances) const;

protected:
    explicit SystemSimpleFont(const std::vector<std::string>& files);
    SystemSimpleFont(const std::vector<std::string>& files, FT_Face face);

private:
    void resetEncodings();
    void splitEncodings();
    std::shared_ptr<EncodingTable> chooseEncoding(const std::set<char16_t>& characters);
    bool hasGlyphName(const std::string& name);
    // A name for the glyph the face's charmap gives the character; empty
    // when it gives none.
    std::string charmapGlyphName(char16_t ch, const std::string& uniName);

    std::set<std::string> m_glyphNames;
    std::map<std::set<char16_t>, std::shared_ptr<FontEncodingInstance>> m_encodingInstances;
    std::shared_ptr<EncodingTable> m_encoding;
};

} // namespace ZRN
