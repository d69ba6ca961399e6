#pragma once

#include "imaging/FontManagement/CodeRangeIndex.h"
#include "imaging/Objects/BaseObject.h"

#include <array>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace ZRN {

// The part of a CMap that turns the bytes of a string into CIDs: code space
// ranges (each with its byte length), single codes and code ranges, and the
// CMap it is built on ("usecmap": the vertical CMaps add a few codes to their
// horizontal ones). The rest of a CMap text (CIDSystemInfo, WMode, notdef and
// bf sections) is passed over.
class CMap : public BaseObject {
public:
    struct CodeSpaceRange {
        uint32_t low;
        uint32_t high;
        // Bytes of a code of the range, 1 to 4: half the hexadecimal digits.
        int length;
    };
    using CodeRange = std::pair<uint32_t, uint32_t>;
    // A code read from a string and its length in bytes.
    struct Code {
        uint32_t value;
        int length;
    };
    static constexpr uint16_t NoCID = 0xFFFF;

    static std::shared_ptr<CMap> Create();

    std::shared_ptr<BaseObject> Clone(bool share) const override;
    void copyContentFrom(const BaseObject* source, bool share) override;

    // The CMap of a name, for "usecmap"; null when there is none.
    using Resolver = std::function<std::shared_ptr<CMap>(const std::string& name)>;

    // Adds what the text defines; a second call adds to the first. The
    // stream must be seekable. An error leaves the entries read before it.
    // Without a resolver "usecmap" is passed over.
    void Load(std::istream& stream, const Resolver& resolver = nullptr);
    // Builds this CMap on another: its code space ranges are added to these
    // and a code this CMap does not map takes the other's CID.
    void UseCMap(const std::shared_ptr<CMap>& base);
    // One CID per code found in the bytes. A code is the shortest run of
    // bytes, 1 to 4, that lies in a code space range of its own length; a
    // byte that starts no code is skipped, a trailing partial code gives
    // nothing.
    void Decode(const uint8_t* bytes, size_t count, std::vector<uint16_t>& cids);
    void Decode(const std::vector<uint8_t>& bytes, std::vector<uint16_t>& cids);
    // The codes Decode would find in the bytes, before they become CIDs.
    void SplitCodes(const uint8_t* bytes, size_t count, std::vector<Code>& codes);
    // The single code's CID, else that of the first range in (low, high)
    // order that holds the code, else the CID of the CMap this one is built
    // on, else NoCID.
    uint16_t GetCID(uint32_t code);

    // Ranges with high below low are left out.
    void AddCodeSpaceRange(uint32_t low, uint32_t high, int length);
    void AddCIDChar(uint32_t code, uint16_t cid);
    void AddCIDRange(uint32_t low, uint32_t high, uint16_t cid);

    const std::vector<CodeSpaceRange>& GetCodeSpaceRanges() const { return m_codeSpaceRanges; }
    const std::map<uint32_t, uint16_t>& GetCIDChars() const { return m_cidChars; }
    const std::map<CodeRange, uint16_t>& GetCIDRanges() const { return m_cidRanges; }

private:
    class Reader;

    void buildIndex();
    template <class Visit>
    void forEachCode(const uint8_t* bytes, size_t count, Visit visit);

    std::vector<CodeSpaceRange> m_codeSpaceRanges;
    std::map<uint32_t, uint16_t> m_cidChars;
    std::map<CodeRange, uint16_t> m_cidRanges;
    std::shared_ptr<CMap> m_base;

    // Lookups built on first use after a change.
    bool m_indexed = false;
    std::array<std::vector<CodeRange>, 5> m_spacesByLength;
    std::vector<uint32_t> m_charCodes;
    std::vector<uint16_t> m_charCIDs;
    CodeRangeIndex m_rangeIndex;
    std::vector<std::pair<uint32_t, uint16_t>> m_rangeStarts;
};

} // namespace ZRN
