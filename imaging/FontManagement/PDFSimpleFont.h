#pragma once

#include "imaging/FontManagement/PDFFont.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PDF {
class Array;
class Object;
} // namespace PDF

namespace CommonUtils {
class MD5;
}

namespace ZRN {

class EncodingTable;
class ToUnicodeMap;

// A simple font (Type 1, TrueType, Type 3) taken over from a PDF file: one
// byte per character code, an encoding built from a built-in table and the
// font's Differences, widths from FirstChar on, and a ToUnicode map that wins
// over the encoding when decoding.
class PDFSimpleFont : public PDFFont {
public:
    // Not initialised (PDFFont::Create does that).
    static std::shared_ptr<PDFSimpleFont> Create(const std::shared_ptr<PDF::Dictionary>& dictionary);
    ~PDFSimpleFont() override;

    void Apply(BaseObjectsProcessor& processor) override;
    // Widths[code - FirstChar] for the code the encoding gives, else
    // MissingWidth; 0 without an encoding.
    float GetCharWidth(char16_t ch) override;
    // Through the charmap chosen: with a Unicode charmap the character, with
    // an Adobe charmap the code the encoding gives it. 0 without a face.
    int32_t GetGlyphIndex(char16_t ch) override;
    // One byte per unit through the encoding; a unit it can't encode is
    // logged and gets 0.
    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) override;
    // Through the ToUnicode map when there is one, else the encoding.
    icu::UnicodeString Decode(const std::vector<uint8_t>& bytes) override;
    void InitializeInternalData() override;

    const std::shared_ptr<EncodingTable>& GetEncoding() const { return m_encoding; }
    const ToUnicodeMap* GetToUnicodeMap() const { return m_toUnicodeMap.get(); }

    // Steps of InitializeInternalData.
    void LoadFace();
    void ParseInputEncoding(const std::shared_ptr<PDF::Object>& encoding);
    static void ApplyDifferences(EncodingTable& table, const std::shared_ptr<PDF::Array>& differences);

protected:
    explicit PDFSimpleFont(const std::shared_ptr<PDF::Dictionary>& dictionary);

private:
    void selectCharmap();
    // The encoding of a font that has one of its own, used when the
    // dictionary names no base encoding: the built-in encoding of an embedded Type 1 program, the symbol
    // (3,0) charmap of an embedded TrueType program without a Unicode one,
    // read as glyph names; else that of the standard Symbol and ZapfDingbats
    // fonts. Empty for any other font.
    std::shared_ptr<EncodingTable> ownEncoding();
    // The encoding the codes have when the dictionary names no base one.
    std::shared_ptr<EncodingTable> defaultEncoding();
    bool hasCharmap(int encoding) const;
    // The glyph name of each code through the first of the face's charmaps
    // of the encodings (FT_Encoding values) listed; codes of a symbol
    // charmap are looked up from `symbolBase` on first. Empty when the face
    // has none of them or no glyph names.
    std::map<uint8_t, std::string> programEncoding(std::initializer_list<int> encodings, uint32_t symbolBase);
    // FontMatrix, then each CharProcs name with its decoded procedure.
    void digestGlyphProcedures(CommonUtils::MD5& hash);

    std::unique_ptr<ToUnicodeMap> m_toUnicodeMap;
    std::shared_ptr<EncodingTable> m_encoding;
    uint8_t m_firstChar = 0;
    std::vector<float> m_widths;
    float m_missingWidth = 0;
    // The charmap chosen gives byte codes (Adobe custom or standard), not
    // characters.
    bool m_codeCharmap = false;
};

} // namespace ZRN
