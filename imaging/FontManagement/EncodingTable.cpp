/*
 * Converts between single-byte codes and UTF-16 text by way of glyph names. Decoding takes a
 * code's name from the differences, else from the base encoding, and then its text from the font's
 * own values, else from the glyph list. Encoding goes the other way, from a character's names to
 * the lowest code that bears one. Both directions fill caches on first use, so even a lookup
 * changes the object, and a change to the names or their Unicode values must go through
 * forgetLookups.
 */
#include "imaging/FontManagement/EncodingTable.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/FontManagement/BuiltInEncoding.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/FontManagement/SymbolFontEncodings.h"

#include <algorithm>

namespace ZRN {

// The constructor alone leaves the base encoding empty; the table has codes only after
// fillBaseEncoding.
std::shared_ptr<EncodingTable> EncodingTable::Create(const std::string& name) {
    VYT_TRY {
        if (!BuiltInEncoding::Find(name))
            return nullptr;
        std::shared_ptr<EncodingTable> table = std::make_shared<EncodingTable>(name);
        table->fillBaseEncoding();
        return table;
    }
    VYT_CATCH
}

// The names must be in place before AddDingbatUnicodes, which walks them. The flag makes GetDigest
// include them, since the encoding's name alone doesn't determine them.
std::shared_ptr<EncodingTable> EncodingTable::CreateFromGlyphNames(const std::string& name,
                                                                   const std::map<uint8_t, std::string>& glyphNames) {
    VYT_TRY {
        std::shared_ptr<EncodingTable> table = std::make_shared<EncodingTable>(name);
        table->m_baseEncoding = glyphNames;
        table->m_ownGlyphNames = true;
        table->AddDingbatUnicodes();
        return table;
    }
    VYT_CATCH
}

EncodingTable::EncodingTable(const std::string& name) : m_name(name) {}

// The lookup caches start empty and are rebuilt on demand. The character-to-glyph map is copied,
// not rebuilt, because names added by AddCharacterGlyph can't be recovered from m_glyphUnicodes.
EncodingTable::EncodingTable(const EncodingTable& other)
    : BaseObject(), m_name(other.m_name), m_ownGlyphNames(other.m_ownGlyphNames), m_baseEncoding(other.m_baseEncoding),
      m_differences(other.m_differences), m_glyphUnicodes(other.m_glyphUnicodes),
      m_unicodeGlyphs(other.m_unicodeGlyphs) {}

// The share flag has no effect: the result is a separate table either way.
std::shared_ptr<BaseObject> EncodingTable::Clone(bool) const {
    VYT_TRY {
        return std::make_shared<EncodingTable>(*this);
    }
    VYT_CATCH
}

void EncodingTable::copyContentFrom(const BaseObject*, bool) {}

// Turns the built-in list, which runs from character to code, into one from code to glyph name.
void EncodingTable::fillBaseEncoding() {
    const BuiltInEncoding::Entries* entries = BuiltInEncoding::Find(m_name);
    if (!entries)
        return;
    std::vector<std::string> names;
    for (const auto& entry : *entries) {
        // A code that several characters reach keeps the name of the first
        // (lowest) of them: StandardEncoding's 32 stays "space", not "nbspace".
        if (m_baseEncoding.count(entry.second))
            continue;
        // The first name is taken without a check, so the glyph list must give at least one for
        // each character of a built-in encoding.
        GlyphList::UnicodeToGlyphNames(entry.first, names);
        m_baseEncoding.emplace(entry.second, names.front());
    }
}

// A second difference for the same code replaces the first. The digest covers the differences, so
// it is cleared together with the lookups.
void EncodingTable::SetDifference(uint8_t code, const std::string& glyphName) {
    VYT_TRY {
        if (glyphName.empty())
            return;
        m_differences[code] = glyphName;
        m_digest.clear();
        forgetLookups();
    }
    VYT_CATCH
}

// Replaces the earlier values and rebuilds the reverse map from them. The digest stays, because it
// doesn't cover Unicode values.
void EncodingTable::SetGlyphUnicodes(const std::map<std::string, char16_t>& glyphUnicodes) {
    VYT_TRY {
        m_glyphUnicodes = glyphUnicodes;
        m_unicodeGlyphs.clear();
        // Names of one character in name order, as the map walks them.
        for (const auto& entry : m_glyphUnicodes)
            m_unicodeGlyphs.emplace(entry.second, entry.first);
        forgetLookups();
    }
    VYT_CATCH
}

// Works on a copy and stores it only if names were gained, since SetGlyphUnicodes also drops what
// AddCharacterGlyph added. For that reason AddCharacterGlyph belongs after this call.
void EncodingTable::AddDingbatUnicodes() {
    VYT_TRY {
        std::map<std::string, char16_t> unicodes = m_glyphUnicodes;
        auto add = [&unicodes](const std::string& name) {
            if (unicodes.count(name) || !GlyphList::GlyphNameToUnicode(name).isEmpty())
                return;
            // A result of 0 means the name has no Dingbats character, and it gets no entry.
            if (char16_t ch = SymbolFontEncodings::DingbatUnicode(name))
                unicodes.emplace(name, ch);
        };
        for (const auto& entry : m_baseEncoding)
            add(entry.second);
        for (const auto& entry : m_differences)
            add(entry.second);
        if (unicodes.size() != m_glyphUnicodes.size())
            SetGlyphUnicodes(unicodes);
    }
    VYT_CATCH
}

// Once a character has a name here, encodeUncached no longer asks the glyph list for it. Decoding
// doesn't read this map and is unaffected.
void EncodingTable::AddCharacterGlyph(char16_t ch, const std::string& glyphName) {
    VYT_TRY {
        m_unicodeGlyphs.emplace(ch, glyphName);
        forgetLookups();
    }
    VYT_CATCH
}

// m_baseCodes is kept, because the base encoding is set only while a table is being created,
// before any lookup. The decoded strings stay too: clearing the flags makes decoded() write them
// again.
void EncodingTable::forgetLookups() {
    m_differenceCodes.reset();
    for (auto& page : m_encoded)
        page.reset();
    m_isDecoded.fill(false);
}

const EncodingTable::CodeByName& EncodingTable::differenceCodes() {
    if (!m_differenceCodes) {
        m_differenceCodes = std::make_unique<CodeByName>();
        // Ascending codes: the first entry of a name is its lowest code.
        for (const auto& entry : m_differences)
            m_differenceCodes->emplace(entry.second, entry.first);
    }
    return *m_differenceCodes;
}

// emplace keeps the first entry, so a name at both 32 and 160 is found at 32.
const EncodingTable::CodeByName& EncodingTable::baseCodes() {
    if (!m_baseCodes) {
        m_baseCodes = std::make_unique<CodeByName>();
        for (const auto& entry : m_baseEncoding)
            m_baseCodes->emplace(entry.second, entry.first);
    }
    return *m_baseCodes;
}

// Gives -1 when no name is found, which keeps a real code 0 distinct from no code. The order of
// the names doesn't matter.
int EncodingTable::lowestCode(const CodeByName& codes, const std::vector<std::string>& names) const {
    int lowest = -1;
    for (const std::string& name : names) {
        auto found = codes.find(name);
        if (found != codes.end() && (lowest < 0 || found->second < lowest))
            lowest = found->second;
    }
    return lowest;
}

uint8_t EncodingTable::encodeUncached(char16_t ch) {
    std::vector<std::string> names;
    auto own = m_unicodeGlyphs.equal_range(ch);
    for (auto it = own.first; it != own.second; ++it)
        names.push_back(it->second);
    if (names.empty())
        GlyphList::UnicodeToGlyphNames(ch, names);
    // A difference wins even over a lower base code: a name at 200 in the differences and 65 in
    // the base encodes to 200.
    int code = lowestCode(differenceCodes(), names);
    if (code < 0)
        code = lowestCode(baseCodes(), names);
    return code < 0 ? 0 : static_cast<uint8_t>(code);
}

// Results are kept in pages of 256 by the character's high byte, created as needed: U+20AC is
// entry 0xAC of page 0x20. The entries are 16 bits wide so that kUnknown lies outside the codes 0
// to 255, and a cached 0 for "no code" isn't worked out again.
uint8_t EncodingTable::EncodeChar(char16_t ch) {
    VYT_TRY {
        std::unique_ptr<std::array<int16_t, 256>>& page = m_encoded[ch >> 8];
        if (!page) {
            page = std::make_unique<std::array<int16_t, 256>>();
            page->fill(kUnknown);
        }
        int16_t& code = (*page)[ch & 0xFF];
        if (code == kUnknown)
            code = encodeUncached(ch);
        return static_cast<uint8_t>(code);
    }
    VYT_CATCH
}

// The output is resized to the text's length and overwritten. A character outside the BMP takes
// two codes, one for each surrogate.
void EncodingTable::Encode(const icu::UnicodeString& text, std::vector<uint8_t>& codes) {
    VYT_TRY {
        const int32_t count = text.length();
        codes.resize(static_cast<size_t>(count));
        const char16_t* units = text.getBuffer();
        for (int32_t i = 0; i < count; ++i) {
            // Characters met before are answered from the lookup directly.
            const char16_t ch = units[i];
            // The page is looked up for each unit, since EncodeChar may have created it for an
            // earlier one.
            const std::unique_ptr<std::array<int16_t, 256>>& page = m_encoded[ch >> 8];
            const int16_t known = page ? (*page)[ch & 0xFF] : kUnknown;
            codes[static_cast<size_t>(i)] = known != kUnknown ? static_cast<uint8_t>(known) : EncodeChar(ch);
        }
    }
    VYT_CATCH
}

// Unlike EncodeChar, this ignores the font's own names, so the two can differ. A character found
// at code 0 counts as encodable.
bool EncodingTable::CanEncode(char16_t ch) {
    VYT_TRY {
        std::vector<std::string> names;
        GlyphList::UnicodeToGlyphNames(ch, names);
        return lowestCode(differenceCodes(), names) >= 0 || lowestCode(baseCodes(), names) >= 0;
    }
    VYT_CATCH
}

// True for an empty set.
bool EncodingTable::CanEncodeAll(const std::set<char16_t>& chars) {
    VYT_TRY {
        return std::all_of(chars.begin(), chars.end(), [this](char16_t ch) { return CanEncode(ch); });
    }
    VYT_CATCH
}

// The reference points into the cache, and its text may be rewritten by the next decoding after a
// change to the table.
const std::u16string& EncodingTable::decoded(uint8_t code) {
    if (!m_isDecoded[code]) {
        std::u16string& text = m_decoded[code];
        text.clear();
        const std::string* name = nullptr;
        auto difference = m_differences.find(code);
        // A difference hides the base name even when its own name has no known character; the code
        // then decodes to nothing.
        if (difference != m_differences.end()) {
            name = &difference->second;
        } else {
            auto base = m_baseEncoding.find(code);
            if (base != m_baseEncoding.end())
                name = &base->second;
        }
        if (name) {
            auto own = m_glyphUnicodes.find(*name);
            if (own != m_glyphUnicodes.end()) {
                text.assign(1, own->second);
            } else {
                // The glyph list may give several units for one name, or none, so the text is
                // stored as a string. An empty result is cached like any other.
                icu::UnicodeString unicode = GlyphList::GlyphNameToUnicode(*name);
                text.assign(unicode.getBuffer(), static_cast<size_t>(unicode.length()));
            }
        }
        m_isDecoded[code] = true;
    }
    return m_decoded[code];
}

icu::UnicodeString EncodingTable::DecodeChar(uint8_t code) {
    VYT_TRY {
        const std::u16string& text = decoded(code);
        return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
    }
    VYT_CATCH
}

void EncodingTable::AppendDecoded(uint8_t code, icu::UnicodeString& text) {
    VYT_TRY {
        const std::u16string& unit = decoded(code);
        text.append(unit.data(), static_cast<int32_t>(unit.size()));
    }
    VYT_CATCH
}

icu::UnicodeString EncodingTable::Decode(const std::vector<uint8_t>& codes) {
    VYT_TRY {
        // The text is sized and written in two plain passes over the codes;
        // only the codes the string holds are looked up (a string is mostly
        // a few characters: looking up all 256 for it cost more than the text).
        size_t total = 0;
        for (uint8_t code : codes)
            total += decoded(code).size();
        icu::UnicodeString text;
        if (total == 0)
            return text;
        char16_t* out = text.getBuffer(static_cast<int32_t>(total));
        for (uint8_t code : codes) {
            // The first pass has already cached this text, so its length is the one counted in
            // total and the writes fit the buffer.
            const std::u16string& unit = decoded(code);
            if (unit.size() == 1)
                *out++ = unit[0];
            else
                out = std::copy(unit.begin(), unit.end(), out);
        }
        text.releaseBuffer(static_cast<int32_t>(total));
        return text;
    }
    VYT_CATCH
}

// An empty m_digest means not yet computed. Tables that differ only in their Unicode values get
// the same digest.
const std::string& EncodingTable::GetDigest() {
    VYT_TRY {
        if (m_digest.empty()) {
            CommonUtils::MD5 md5;
            md5.updateAll(m_name.data(), m_name.size());
            if (m_ownGlyphNames) {
                for (const auto& entry : m_baseEncoding) {
                    md5.update(&entry.first, 1);
                    md5.updateAll(entry.second.data(), entry.second.size());
                }
            }
            // The map is walked in ascending code order, so the order in which the differences
            // were set doesn't affect the digest.
            for (const auto& entry : m_differences) {
                md5.update(&entry.first, 1);
                md5.updateAll(entry.second.data(), entry.second.size());
            }
            m_digest = md5.getHash();
        }
        return m_digest;
    }
    VYT_CATCH
}

} // namespace ZRN
