#pragma once

#include "imaging/FontManagement/PDFFont.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace CommonUtils {
class MD5;
}

namespace ZRN {

class CMap;
class ToUnicodeMap;

// A composite (Type 0) font taken over from a PDF file: strings are cut into
// codes by its Encoding CMap, and the one descendant CIDFont gives metrics,
// widths and the program. Text comes from the ToUnicode map, else from the
// CIDs through the collection's "-UCS2" map of the tables folder. Encoding
// back and width lookup go through the codes decoding has met.
class PDFCompositeFont : public PDFFont {
public:
    // Not initialised (PDFFont::Create does that). Throws "Null pdf font
    // dictionary".
    static std::shared_ptr<PDFCompositeFont> Create(const std::shared_ptr<PDF::Dictionary>& dictionary);
    ~PDFCompositeFont() override;

    void Apply(BaseObjectsProcessor& processor) override;
    // Two bytes, or more, per character: always.
    bool IsComposite() override;
    // The width of the learned code's CID (W, else DW); DW for a character
    // not met yet.
    float GetCharWidth(char16_t ch) override;
    // Learned codes, two bytes each, high byte first; a character without a
    // code is logged and left out.
    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) override;
    // Learns each unit's code from strings of two-byte codes that give one
    // unit each.
    icu::UnicodeString Decode(const std::vector<uint8_t>& bytes) override;
    void InitializeInternalData() override;

    const std::string& GetRegistry() const { return m_registry; }
    const std::string& GetOrdering() const { return m_ordering; }
    int32_t GetSupplement() const { return m_supplement; }
    const std::shared_ptr<CMap>& GetEncodingCMap() const { return m_encodingCMap; }
    const ToUnicodeMap* GetToUnicodeMap() const { return m_toUnicodeMap.get(); }
    const ToUnicodeMap* GetCIDToUnicodeMap() const { return m_cidToUnicodeMap.get(); }
    float GetDefaultWidth() const { return m_defaultWidth; }
    // The width of a CID in glyph units.
    float GetCIDWidth(uint16_t cid) const;

    // Steps of InitializeInternalData.
    void LoadFace();
    void ParseWidths(const std::shared_ptr<PDF::Dictionary>& cidFont);

protected:
    explicit PDFCompositeFont(const std::shared_ptr<PDF::Dictionary>& dictionary);

private:
    using CIDRange = std::pair<uint16_t, uint16_t>;
    // The collection's CID-to-Unicode map, read once per process.
    static std::shared_ptr<ToUnicodeMap> collectionMap(const std::string& registry, const std::string& ordering);
    // CID to Unicode through an embedded program's glyphs (TrueType: the
    // CIDToGIDMap, else CIDs as glyph indexes; CFF: the CIDs of its charset,
    // else glyph indexes), then the program's Unicode cmap read backwards;
    // null without such a program or cmap.
    std::shared_ptr<ToUnicodeMap> programMap();
    // The base an embedded Encoding CMap names by its UseCMap entry, added
    // to the digest.
    void useCMapOf(const PDF::Stream& stream, CommonUtils::MD5& md5);
    // The codes of the string: by the Encoding CMap's code space, else two
    // bytes each.
    void splitCodes(const std::vector<uint8_t>& bytes, std::vector<std::pair<uint32_t, int>>& codes);
    uint16_t cidOf(uint32_t code);

    std::unique_ptr<ToUnicodeMap> m_toUnicodeMap;
    std::shared_ptr<CMap> m_encodingCMap;
    std::shared_ptr<ToUnicodeMap> m_cidToUnicodeMap;
    // A CIDFontType2's CIDToGIDMap stream: two bytes per CID.
    std::vector<uint8_t> m_cidToGID;
    std::map<char16_t, uint16_t> m_learnedCodes;
    std::string m_registry;
    std::string m_ordering;
    int32_t m_supplement = 0;
    std::map<uint16_t, std::vector<float>> m_widthArrays;
    std::map<CIDRange, float> m_widthRanges;
    float m_defaultWidth = 1000;
    std::unordered_map<uint16_t, float> m_cidWidths;
};

} // namespace ZRN
