#pragma once

#include "imaging/FontManagement/CodeRangeIndex.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZRN {

// Character codes of a PDF font to Unicode text: read from the bfchar and
// bfrange sections of a ToUnicode CMap, and written as one for export.
class ToUnicodeMap {
public:
    using CodeRange = std::pair<uint32_t, uint32_t>;

    ToUnicodeMap() = default;
    ToUnicodeMap(const std::string& cmapName, const std::string& registry, const std::string& ordering,
                 int32_t supplement);

    // Adds what the text defines; the stream must be seekable. An error
    // leaves the entries read before it.
    void Load(std::istream& stream);
    // An empty text is stored as well (and left out by Write).
    void AddMapping(uint32_t code, const icu::UnicodeString& text);
    // The code's own text; else that of the first single-text range in
    // (low, high) order holding it, its last unit moved up by the code's
    // offset; else the element of the first array range holding it (empty
    // past the array's end); else empty.
    icu::UnicodeString GetUnicode(uint32_t code);
    // GetUnicode's text appended: long runs of codes build one text. False
    // when no entry holds the code (nothing appended): the font's other
    // means of decoding then tell its text.
    bool AppendUnicode(uint32_t code, icu::UnicodeString& text);
    // One code per byte.
    icu::UnicodeString DecodeSingleByte(const uint8_t* bytes, size_t count);
    // Big-endian two-byte codes; an odd last byte gives nothing.
    icu::UnicodeString DecodeDoubleByte(const uint8_t* bytes, size_t count);
    // The single codes as a ToUnicode CMap with two-byte codes, in blocks of
    // at most 100 entries, each text written whole; ranges are not written.
    std::ostream& Write(std::ostream& stream) const;

    const std::map<uint32_t, icu::UnicodeString>& GetBFChars() const { return m_bfChars; }
    const std::map<CodeRange, icu::UnicodeString>& GetBFRanges() const { return m_bfRanges; }
    const std::map<CodeRange, std::vector<icu::UnicodeString>>& GetBFRangeArrays() const { return m_bfRangeArrays; }

private:
    class Reader;

    bool appendUnicodeOf(uint32_t code, icu::UnicodeString& text);
    void buildIndex();

    std::string m_registry;
    std::string m_ordering;
    std::string m_cmapName;
    int32_t m_supplement = 0;
    std::map<uint32_t, icu::UnicodeString> m_bfChars;
    std::map<CodeRange, icu::UnicodeString> m_bfRanges;
    std::map<CodeRange, std::vector<icu::UnicodeString>> m_bfRangeArrays;

    // Lookups built on first use after a change.
    bool m_indexed = false;
    std::vector<uint32_t> m_charCodes;
    std::vector<const icu::UnicodeString*> m_charTexts;
    CodeRangeIndex m_rangeIndex;
    std::vector<std::map<CodeRange, icu::UnicodeString>::const_iterator> m_rangeEntries;
    CodeRangeIndex m_arrayIndex;
    std::vector<std::map<CodeRange, std::vector<icu::UnicodeString>>::const_iterator> m_arrayEntries;
};

} // namespace ZRN
