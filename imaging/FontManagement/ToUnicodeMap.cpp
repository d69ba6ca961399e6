/*
 * Parses bfchar and bfrange sections into three ordered maps, answers code lookups from them, and
 * prints the single codes back as CMap text. Reader pulls tokens off the stream and fills the maps
 * directly, so entries stored before an error remain. Lookups go through arrays derived from the
 * maps. Load and AddMapping only mark these stale, and the next lookup rebuilds them, so a run of
 * additions costs one rebuild. All decoding methods end in appendUnicodeOf, which fixes the
 * precedence between the maps.
 */
#include "imaging/FontManagement/ToUnicodeMap.h"

#include "common/Exception.h"
#include "common/String/String.h"
#include "imaging/FontManagement/CMapTokenReader.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace ZRN {

namespace {

// The CMap format allows no more than 100 entries in one beginbfchar block.
const size_t kEntriesPerBlock = 100;

} // namespace

// The bfchar and bfrange sections of a ToUnicode text, read token by token.
class ToUnicodeMap::Reader {
public:
    Reader(ToUnicodeMap& map, std::istream& stream) : m_map(map), m_tokens(stream) {}

    void Read() {
        // Each handler takes one entry, a code or code pair with its value, off the shared token
        // stream.
        m_tokens.ReadSections({{"bfchar", [this] { readBFChar(); }}, {"bfrange", [this] { readBFRange(); }}});
    }

private:
    void readBFChar() {
        uint32_t code = readCode();
        bool given = false;
        icu::UnicodeString value = readValue(&given);
        // An empty text "<>" says the code has none (readers give nothing
        // for it, not its encoding's character).
        if (given)
            m_map.m_bfChars[code] = value;
    }

    void readBFRange() {
        uint32_t low = readCode();
        uint32_t high = readCode();
        // Peek leaves the bracket in the stream, because readValueArray expects to consume it
        // itself.
        std::string next;
        if (!m_tokens.Peek(next))
            VYT_THROW("Can't read ToUnicode range value");
        if (next == "[") {
            // The array is read before the bounds are compared, so a reversed range is dropped
            // whole and the next entry still starts at its own first token.
            std::vector<icu::UnicodeString> values = readValueArray();
            if (low <= high)
                m_map.m_bfRangeArrays[CodeRange(low, high)] = std::move(values);
            return;
        }
        // Unlike a single code, a range with an empty text is not stored: it has no last unit to
        // count up from. Its codes can still be found in an array range.
        icu::UnicodeString value = readValue();
        if (!value.isEmpty() && low <= high)
            m_map.m_bfRanges[CodeRange(low, high)] = value;
    }

    uint32_t readCode() {
        std::string token;
        if (!m_tokens.Next(token))
            VYT_THROW("Can't read ToUnicode code");
        if (token == "<") {
            std::string digits;
            CMapTokenReader::HexResult result = m_tokens.ReadHexDigits(digits);
            if (result == CMapTokenReader::HexResult::End)
                VYT_THROW("Can't read ToUnicode code");
            // Eight hexadecimal digits are 32 bits, the most that the returned code can hold.
            if (result == CMapTokenReader::HexResult::Invalid || digits.empty() || digits.size() > 8)
                VYT_THROW("Invalid bfcode hex");
            return CMapTokenReader::HexValue(digits);
        }
        // A code written in decimal must fit 16 bits; lexical_cast throws above 65535.
        if (CMapTokenReader::IsDecimal(token))
            return boost::lexical_cast<uint16_t>(token);
        VYT_THROW("Invalid bfcode int");
    }

    // `given` (when asked) tells a hexadecimal text, even an empty one.
    icu::UnicodeString readValue(bool* given = nullptr) {
        std::string token;
        if (!m_tokens.Next(token))
            VYT_THROW("Can't read ToUnicode value");
        // A name or a number in place of a text is read and dropped.
        if (token != "<")
            return icu::UnicodeString();
        std::string digits;
        CMapTokenReader::HexResult result = m_tokens.ReadHexDigits(digits);
        if (result == CMapTokenReader::HexResult::End)
            VYT_THROW("Can't read ToUnicode value");
        // No digits at all is valid here, unlike in readCode, and yields an empty text.
        if (result == CMapTokenReader::HexResult::Invalid)
            VYT_THROW("Invalid bfcode hex");
        if (given)
            *given = true;
        // The digits are UTF-16BE, so "00660069" becomes the bytes 00 66 00 69 and then the text
        // "fi".
        std::vector<uint8_t> bytes;
        CommonUtils::String::HexToBytes(digits, bytes);
        return CommonUtils::String::UTF16BEToUnicodeString(bytes.data(), bytes.size());
    }

    std::vector<icu::UnicodeString> readValueArray() {
        std::string token;
        if (!m_tokens.Next(token))
            VYT_THROW("Can't read ToUnicode value");
        if (token != "[")
            VYT_THROW("Invalid ToUnicode value array");
        std::vector<icu::UnicodeString> values;
        // Peek keeps the opening "<" of a value in place for readValue. If the tokens end before
        // "]", the values gathered so far are returned.
        while (m_tokens.Peek(token)) {
            if (token == "]") {
                m_tokens.Next(token);
                break;
            }
            // Empty values keep their place: positions are those of the codes.
            values.push_back(readValue());
        }
        return values;
    }

    ToUnicodeMap& m_map;
    CMapTokenReader m_tokens;
};

ToUnicodeMap::ToUnicodeMap(const std::string& cmapName, const std::string& registry, const std::string& ordering,
                           int32_t supplement)
    : m_registry(registry), m_ordering(ordering), m_cmapName(cmapName), m_supplement(supplement) {}

void ToUnicodeMap::Load(std::istream& stream) {
    VYT_TRY {
        m_indexed = false;
        Reader(*this, stream).Read();
    }
    VYT_CATCH
}

void ToUnicodeMap::AddMapping(uint32_t code, const icu::UnicodeString& text) {
    VYT_TRY {
        m_bfChars[code] = text;
        m_indexed = false;
    }
    VYT_CATCH
}

// The map iterates in ascending code order, which leaves m_charCodes sorted for the binary search.
// m_charTexts runs parallel to it and points into map nodes, which do not move when other entries
// are inserted.
void ToUnicodeMap::buildIndex() {
    m_charCodes.clear();
    m_charTexts.clear();
    for (const auto& entry : m_bfChars) {
        m_charCodes.push_back(entry.first);
        m_charTexts.push_back(&entry.second);
    }
    // The position of a range in this list is also its position in m_rangeEntries, so the number
    // Find returns leads straight to the map entry. The array ranges below work the same way.
    std::vector<CodeRange> ranges;
    m_rangeEntries.clear();
    for (auto it = m_bfRanges.begin(); it != m_bfRanges.end(); ++it) {
        ranges.push_back(it->first);
        m_rangeEntries.push_back(it);
    }
    m_rangeIndex.Build(ranges);
    ranges.clear();
    m_arrayEntries.clear();
    for (auto it = m_bfRangeArrays.begin(); it != m_bfRangeArrays.end(); ++it) {
        ranges.push_back(it->first);
        m_arrayEntries.push_back(it);
    }
    m_arrayIndex.Build(ranges);
    // Set last, so a build that throws is started again by the next lookup.
    m_indexed = true;
}

bool ToUnicodeMap::AppendUnicode(uint32_t code, icu::UnicodeString& text) {
    VYT_TRY {
        return appendUnicodeOf(code, text);
    }
    VYT_CATCH
}

bool ToUnicodeMap::appendUnicodeOf(uint32_t code, icu::UnicodeString& text) {
    if (!m_indexed)
        buildIndex();
    auto single = std::lower_bound(m_charCodes.begin(), m_charCodes.end(), code);
    // A code stored with an empty text also ends the search here: nothing is appended, yet the
    // result is true, and the ranges are not consulted.
    if (single != m_charCodes.end() && *single == code) {
        text.append(*m_charTexts[static_cast<size_t>(single - m_charCodes.begin())]);
        return true;
    }
    size_t range = m_rangeIndex.Find(code);
    if (range != CodeRangeIndex::None) {
        const auto& entry = *m_rangeEntries[range];
        // The text may already hold characters of earlier codes, so the start is kept to tell
        // whether this entry added a unit that may be changed.
        int32_t start = text.length();
        text.append(entry.second);
        int32_t last = text.length() - 1;
        // With the range 0x41 to 0x5A and the text "a", code 0x43 has offset 2 and gives "c". A
        // longer text changes only in its last unit: "xa" gives "xc".
        if (last >= start)
            text.setCharAt(last, static_cast<char16_t>(text.charAt(last) + (code - entry.first.first)));
        return true;
    }
    range = m_arrayIndex.Find(code);
    if (range != CodeRangeIndex::None) {
        const auto& entry = *m_arrayEntries[range];
        // For codes 10 to 12 with two values, code 11 takes position 1, while code 12 has position
        // 2 and falls through to false.
        size_t position = code - entry.first.first;
        if (position < entry.second.size()) {
            text.append(entry.second[position]);
            return true;
        }
    }
    return false;
}

icu::UnicodeString ToUnicodeMap::GetUnicode(uint32_t code) {
    VYT_TRY {
        icu::UnicodeString text;
        appendUnicodeOf(code, text);
        return text;
    }
    VYT_CATCH
}

icu::UnicodeString ToUnicodeMap::DecodeSingleByte(const uint8_t* bytes, size_t count) {
    VYT_TRY {
        icu::UnicodeString text;
        for (size_t i = 0; i < count; ++i)
            appendUnicodeOf(bytes[i], text);
        return text;
    }
    VYT_CATCH
}

// Bytes 01 2C form the code 0x012C, which is 300. Comparing i + 1 with the count avoids
// subtracting from an unsigned zero when there are no bytes.
icu::UnicodeString ToUnicodeMap::DecodeDoubleByte(const uint8_t* bytes, size_t count) {
    VYT_TRY {
        icu::UnicodeString text;
        for (size_t i = 0; i + 1 < count; i += 2)
            appendUnicodeOf(static_cast<uint32_t>(bytes[i]) << 8 | bytes[i + 1], text);
        return text;
    }
    VYT_CATCH
}

std::ostream& ToUnicodeMap::Write(std::ostream& stream) const {
    VYT_TRY {
        stream << "/CIDInit /ProcSet findresource begin\n"
               << "12 dict begin\n"
               << "begincmap\n"
               << "/CIDSystemInfo <</Registry (" << m_registry << ") /Ordering (" << m_ordering << ") /Supplement "
               << m_supplement << ">> def\n"
               << "/CMapName /" << m_cmapName << " def\n"
               << "/CMapType 2 def\n"
               << "1 begincodespacerange\n"
               << "<0000> <FFFF>\n"
               << "endcodespacerange\n";
        std::vector<const std::pair<const uint32_t, icu::UnicodeString>*> entries;
        for (const auto& entry : m_bfChars) {
            // Empty texts are dropped before the blocks are formed, because the number printed
            // ahead of beginbfchar must equal the entries that follow.
            if (!entry.second.isEmpty())
                entries.push_back(&entry);
        }
        char hex[8];
        for (size_t block = 0; block < entries.size(); block += kEntriesPerBlock) {
            // With 250 entries the blocks end at 100, 200 and 250, and announce 100, 100 and 50.
            size_t end = std::min(entries.size(), block + kEntriesPerBlock);
            stream << (end - block) << " beginbfchar\n";
            for (size_t i = block; i < end; ++i) {
                std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(entries[i]->first));
                stream << '<' << hex << "> <";
                const icu::UnicodeString& text = entries[i]->second;
                // The text is written by UTF-16 unit, so a character beyond U+FFFF comes out as
                // its surrogate pair: U+1F600 as D83DDE00.
                for (int32_t unit = 0; unit < text.length(); ++unit) {
                    std::snprintf(hex, sizeof hex, "%04X", static_cast<unsigned>(text.charAt(unit)));
                    stream << hex;
                }
                stream << ">\n";
            }
            stream << "endbfchar\n";
        }
        stream << "endcmap CMapName currentdict /CMap defineresource pop end end\n";
        return stream;
    }
    VYT_CATCH
}

} // namespace ZRN
