/*
 * Turns the bytes of a string into CIDs, by rules read from a CMap text or added one by one. Load
 * passes the text through the Reader, which calls the Add methods, and UseCMap links another CMap
 * that answers for codes not mapped here. Changes go into plain containers and mark the lookups as
 * out of date; the next decoding or GetCID rebuilds them, which is why these methods are not
 * const. Decode cuts the bytes into codes by the code space ranges and then looks up each code.
 */
#include "imaging/FontManagement/CMap.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/FontManagement/CMapTokenReader.h"

#include <boost/lexical_cast.hpp>

#include <algorithm>
#include <istream>

namespace ZRN {

// The three sections of a CMap text that matter, read token by token.
class CMap::Reader {
public:
    Reader(CMap& cmap, std::istream& stream) : m_cmap(cmap), m_tokens(stream) {}

    void Read(const Resolver& resolver) {
        std::function<void(const std::string&)> useCMap;
        if (resolver) {
            // When the resolver gives null the name is passed over without an error, and the rest
            // of the text is still read.
            useCMap = [&](const std::string& name) {
                if (std::shared_ptr<CMap> base = resolver(name))
                    m_cmap.UseCMap(base);
            };
        }
        m_tokens.ReadSections({{"codespacerange", [this] { readCodeSpaceRange(); }},
                               {"cidchar", [this] { readCIDChar(); }},
                               {"cidrange", [this] { readCIDRange(); }}},
                              useCMap);
    }

private:
    struct Code {
        uint32_t value;
        int length;
    };

    void readCodeSpaceRange() {
        Code low = readCode();
        Code high = readCode();
        // The longer bound sets the byte length: <00> and <FFFF> make a two-byte range.
        m_cmap.AddCodeSpaceRange(low.value, high.value, std::max(low.length, high.length));
    }

    void readCIDChar() {
        Code code = readCode();
        uint16_t cid = readValue();
        // The value is read before this test, so that a dropped entry still leaves the stream at
        // the next one. Codes 0 and 0xFFFD get no entry of their own, but a range that holds them
        // still maps them.
        if (code.value != 0 && code.value != 0xFFFD)
            m_cmap.AddCIDChar(code.value, cid);
    }

    void readCIDRange() {
        Code low = readCode();
        Code high = readCode();
        std::string next;
        // Looks ahead, so that a text ending after the two codes is reported as lacking a range
        // value; the token is left for readValue.
        if (!m_tokens.Peek(next))
            VYT_THROW("Can't read CMap range value");
        m_cmap.AddCIDRange(low.value, high.value, readValue());
    }

    Code readCode() {
        std::string token;
        if (!m_tokens.Next(token))
            VYT_THROW("Can't read CMap code");
        if (token == "<") {
            std::string digits;
            CMapTokenReader::HexResult result = m_tokens.ReadHexDigits(digits);
            if (result == CMapTokenReader::HexResult::End)
                VYT_THROW("Can't read CMap code");
            if (result == CMapTokenReader::HexResult::Invalid || digits.empty() || digits.size() > 8)
                VYT_THROW("Invalid cidcode hex");
            // An odd digit count is rounded up: three digits make a two-byte code. The limit of
            // eight digits keeps the value within 32 bits and the length within 4.
            return Code{CMapTokenReader::HexValue(digits), static_cast<int>((digits.size() + 1) / 2)};
        }
        if (CMapTokenReader::IsDecimal(token)) {
            uint16_t value = boost::lexical_cast<uint16_t>(token);
            // A decimal code has no digits that show its length, so its size decides: 200 takes
            // one byte, 300 two. Numbers above 65535 have already failed in the cast.
            return Code{value, value > 0xFF ? 2 : 1};
        }
        LOG_TRACE("int token='%s'", token.c_str());
        VYT_THROW("Invalid cidcode int");
    }

    // Treats hexadecimal digits differently from readCode, since their count gives no length here:
    // <0041> and <00410042> both give 65, while <41> gives NoCID and no error.
    uint16_t readValue() {
        std::string token;
        if (!m_tokens.Next(token))
            VYT_THROW("Can't read CMap value");
        if (token == "<") {
            std::string digits;
            CMapTokenReader::HexResult result = m_tokens.ReadHexDigits(digits);
            if (result == CMapTokenReader::HexResult::End)
                VYT_THROW("Can't read CMap value");
            if (result == CMapTokenReader::HexResult::Invalid)
                VYT_THROW("Invalid cidcode hex");
            // The first four digits make the value.
            if (digits.size() < 4)
                return NoCID;
            return static_cast<uint16_t>(CMapTokenReader::HexValue(digits.substr(0, 4)));
        }
        if (CMapTokenReader::IsDecimal(token))
            return boost::lexical_cast<uint16_t>(token);
        LOG_TRACE("int token='%s'", token.c_str());
        VYT_THROW("Invalid cidcode int");
    }

    CMap& m_cmap;
    CMapTokenReader m_tokens;
};

std::shared_ptr<CMap> CMap::Create() {
    VYT_TRY {
        return std::make_shared<CMap>();
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> CMap::Clone(bool share) const {
    VYT_TRY {
        std::shared_ptr<CMap> copy = Create();
        copy->copyContentFrom(this, share);
        return copy;
    }
    VYT_CATCH
}

// Copies the definitions but not the lookups, which the copy builds on its first use. The base is
// shared whatever the share argument says, so a later change to its mappings shows through both.
void CMap::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        BaseObject::copyContentFrom(source, share);
        const CMap* other = dynamic_cast<const CMap*>(source);
        if (!other || other == this)
            return;
        m_codeSpaceRanges = other->m_codeSpaceRanges;
        m_cidChars = other->m_cidChars;
        m_cidRanges = other->m_cidRanges;
        m_base = other->m_base;
        m_indexed = false;
    }
    VYT_CATCH
}

void CMap::Load(std::istream& stream, const Resolver& resolver) {
    VYT_TRY {
        m_indexed = false;
        Reader(*this, stream).Read(resolver);
    }
    VYT_CATCH
}

// The base's code space ranges are copied now, but its mappings are asked for at lookup. Mappings
// added to the base later are therefore seen, code space ranges are not. A second call replaces
// the base and keeps the ranges taken from the first.
void CMap::UseCMap(const std::shared_ptr<CMap>& base) {
    if (!base || base.get() == this)
        return;
    for (const CodeSpaceRange& range : base->m_codeSpaceRanges)
        AddCodeSpaceRange(range.low, range.high, range.length);
    m_base = base;
    m_indexed = false;
}

void CMap::AddCodeSpaceRange(uint32_t low, uint32_t high, int length) {
    // The length later serves as an index into the five slots of m_spacesByLength, so it must stay
    // within 1 to 4; slot 0 is not used.
    if (high < low || length < 1 || length > 4)
        return;
    m_codeSpaceRanges.push_back(CodeSpaceRange{low, high, length});
    m_indexed = false;
}

void CMap::AddCIDChar(uint32_t code, uint16_t cid) {
    m_cidChars[code] = cid;
    m_indexed = false;
}

void CMap::AddCIDRange(uint32_t low, uint32_t high, uint16_t cid) {
    if (high < low)
        return;
    // Both bounds form the key, so the same range again replaces its CID, while ranges that merely
    // overlap are kept side by side.
    m_cidRanges[CodeRange(low, high)] = cid;
    m_indexed = false;
}

void CMap::buildIndex() {
    for (std::vector<CodeRange>& spaces : m_spacesByLength)
        spaces.clear();
    for (const CodeSpaceRange& range : m_codeSpaceRanges)
        m_spacesByLength[range.length].push_back(CodeRange(range.low, range.high));
    // Sorted arrays: long strings look codes up without walking tree nodes.
    m_charCodes.clear();
    m_charCIDs.clear();
    m_charCodes.reserve(m_cidChars.size());
    m_charCIDs.reserve(m_cidChars.size());
    // The map is walked in ascending code order, which the binary search in GetCID needs, and both
    // arrays grow together so that one position serves for code and CID.
    for (const auto& entry : m_cidChars) {
        m_charCodes.push_back(entry.first);
        m_charCIDs.push_back(entry.second);
    }
    std::vector<CodeRange> ranges;
    m_rangeStarts.clear();
    ranges.reserve(m_cidRanges.size());
    m_rangeStarts.reserve(m_cidRanges.size());
    for (const auto& entry : m_cidRanges) {
        ranges.push_back(entry.first);
        // Filled in step with the list given to m_rangeIndex, so that the position Find returns
        // also picks the range's first code and first CID.
        m_rangeStarts.emplace_back(entry.first.first, entry.second);
    }
    m_rangeIndex.Build(ranges);
    m_indexed = true;
}

// Tries one byte, then two, up to four, and takes the first length that fits. With the ranges 00
// to 7F and 8140 to 9FFC, the bytes 41 81 40 give the code 0x41 of length 1; then 0x81 alone fits
// nothing and 0x8140 is taken with length 2.
template <class Visit>
void CMap::forEachCode(const uint8_t* bytes, size_t count, Visit visit) {
    if (!m_indexed)
        buildIndex();
    size_t i = 0;
    while (i < count) {
        uint32_t code = 0;
        int found = 0;
        for (int length = 1; length <= 4 && i + length <= count; ++length) {
            code = (code << 8) | bytes[i + length - 1];
            for (const CodeRange& space : m_spacesByLength[length]) {
                if (space.first <= code && code <= space.second) {
                    found = length;
                    break;
                }
            }
            if (found)
                break;
        }
        if (!found) {
            ++i;
            continue;
        }
        visit(code, found);
        i += static_cast<size_t>(found);
    }
}

// Appends to cids without clearing it. A code without a mapping still adds NoCID, so the new
// entries match those of SplitCodes one to one.
void CMap::Decode(const uint8_t* bytes, size_t count, std::vector<uint16_t>& cids) {
    VYT_TRY {
        forEachCode(bytes, count, [&](uint32_t code, int) { cids.push_back(GetCID(code)); });
    }
    VYT_CATCH
}

void CMap::SplitCodes(const uint8_t* bytes, size_t count, std::vector<Code>& codes) {
    VYT_TRY {
        forEachCode(bytes, count, [&](uint32_t code, int length) { codes.push_back(Code{code, length}); });
    }
    VYT_CATCH
}

void CMap::Decode(const std::vector<uint8_t>& bytes, std::vector<uint16_t>& cids) {
    VYT_TRY {
        Decode(bytes.data(), bytes.size(), cids);
    }
    VYT_CATCH
}

// Single codes are searched first and so override a range that holds them. For a range from 0x20
// starting at CID 1, the code 0x41 gives 1 + 0x21 = 34. The chain of bases must end somewhere,
// since a code mapped nowhere is asked of each in turn.
uint16_t CMap::GetCID(uint32_t code) {
    VYT_TRY {
        if (!m_indexed)
            buildIndex();
        auto single = std::lower_bound(m_charCodes.begin(), m_charCodes.end(), code);
        if (single != m_charCodes.end() && *single == code)
            return m_charCIDs[static_cast<size_t>(single - m_charCodes.begin())];
        size_t range = m_rangeIndex.Find(code);
        if (range == CodeRangeIndex::None)
            return m_base ? m_base->GetCID(code) : NoCID;
        const auto& start = m_rangeStarts[range];
        return static_cast<uint16_t>(start.second + (code - start.first));
    }
    VYT_CATCH
}

} // namespace ZRN
