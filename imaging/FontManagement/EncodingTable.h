#pragma once

#include "imaging/Objects/BaseObject.h"

#include <unicode/unistr.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace ZRN {

// The encoding of a single-byte font: a glyph name for each code, starting
// from one of the four built-in encodings, with differences that take
// precedence and, optionally, the font's own Unicode values of its glyph names.
// Code 0 stands both for itself and for "no code".
class EncodingTable : public BaseObject {
public:
    // "StandardEncoding", "WinAnsiEncoding", "MacRomanEncoding" or
    // "MacExpertEncoding" (exactly); an empty pointer for any other name. The
    // glyph names come from the glyph list as it is at this moment.
    static std::shared_ptr<EncodingTable> Create(const std::string& name);
    // A font's own encoding under `name`: the glyph name of each code as
    // the font program or the standard symbol font defines it. Names the
    // glyph list leaves out (the ZapfDingbats names) decode to their own
    // characters.
    static std::shared_ptr<EncodingTable> CreateFromGlyphNames(const std::string& name,
                                                               const std::map<uint8_t, std::string>& glyphNames);
    explicit EncodingTable(const std::string& name);
    // Name, base encoding, differences and glyph map; the digest is recomputed.
    EncodingTable(const EncodingTable& other);

    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    const std::string& GetName() const { return m_name; }
    bool HasDifferences() const { return !m_differences.empty(); }
    const std::map<uint8_t, std::string>& GetDifferences() const { return m_differences; }
    const std::map<uint8_t, std::string>& GetBaseEncoding() const { return m_baseEncoding; }
    // An empty glyph name changes nothing.
    void SetDifference(uint8_t code, const std::string& glyphName);
    void SetGlyphUnicodes(const std::map<std::string, char16_t>& glyphUnicodes);
    // Gives the ZapfDingbats glyph names (a1 to a206) of the table, base and
    // differences, the characters they stand for, where the glyph list and
    // the font's own values give none.
    void AddDingbatUnicodes();
    // Makes the glyph name one of the character's own names, for encoding
    // only: a table of a font's own names its characters by the glyphs the
    // font has, or all by ".notdef". Dropped by SetGlyphUnicodes.
    void AddCharacterGlyph(char16_t ch, const std::string& glyphName);

    // The lowest code, differences first, whose glyph name is one of the
    // character's names (the font's own, else the glyph list's); 0 when none.
    uint8_t EncodeChar(char16_t ch);
    // One code per UTF-16 unit.
    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& codes);
    // By the glyph list's names alone.
    bool CanEncode(char16_t ch);
    bool CanEncodeAll(const std::set<char16_t>& chars);
    // Empty for a code without a glyph name.
    icu::UnicodeString DecodeChar(uint8_t code);
    // DecodeChar's text appended.
    void AppendDecoded(uint8_t code, icu::UnicodeString& text);
    icu::UnicodeString Decode(const std::vector<uint8_t>& codes);
    // MD5 of the name and the differences (and of the glyph names of a
    // font's own encoding), 32 upper-case hexadecimal digits.
    const std::string& GetDigest();

private:
    using CodeByName = std::unordered_map<std::string, uint8_t>;
    static constexpr int16_t kUnknown = -1;

    void fillBaseEncoding();
    void forgetLookups();
    const CodeByName& differenceCodes();
    const CodeByName& baseCodes();
    int lowestCode(const CodeByName& codes, const std::vector<std::string>& names) const;
    uint8_t encodeUncached(char16_t ch);
    const std::u16string& decoded(uint8_t code);

    std::string m_name;
    std::string m_digest;
    // The base encoding is the font's own, not a built-in one.
    bool m_ownGlyphNames = false;
    std::map<uint8_t, std::string> m_baseEncoding;
    std::map<uint8_t, std::string> m_differences;
    std::map<std::string, char16_t> m_glyphUnicodes;

    // Lookups built on first use and dropped whenever the glyph names change.
    std::multimap<char16_t, std::string> m_unicodeGlyphs;
    std::unique_ptr<CodeByName> m_differenceCodes;
    std::unique_ptr<CodeByName> m_baseCodes;
    std::array<std::unique_ptr<std::array<int16_t, 256>>, 256> m_encoded;
    std::array<std::u16string, 256> m_decoded;
    std::array<bool, 256> m_isDecoded{};
};

} // namespace ZRN
