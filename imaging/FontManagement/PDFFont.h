#pragma once

#include "imaging/FontManagement/Font.h"
#include "imaging/Objects/Geom/Rect.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace PDF {
class DetachedCopy;
class Dictionary;
class Stream;
} // namespace PDF

namespace ZRN {

class ToUnicodeMap;

// A font taken over from one font dictionary of a PDF file. With an embedded
// program the metric and glyph operations answer from a FreeType face opened
// on the program's bytes, else from the FontDescriptor. Metrics of the
// descriptor are in glyph units (1/1000 em).
class PDFFont : public Font {
public:
    // A PDFSimpleFont for the Subtypes TrueType, Type1, MMType1 (a Type 1
    // font: a multiple master instance's program is one) and Type3, a
    // PDFCompositeFont for Type0, initialised; an empty pointer for any other
    // Subtype (a missing one, a string). Throws "Null pdf font's dictionary".
    static std::shared_ptr<PDFFont> Create(const std::shared_ptr<PDF::Dictionary>& dictionary);

    ~PDFFont() override;

    void Apply(BaseObjectsProcessor& processor) override;
    // A font made afresh from the same dictionary through Create: face,
    // encodings, metrics, names and identifier as the original's.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    const std::string& GetPostScriptName() override;
    float GetAscent() override;
    float GetDescent() override;
    float GetLineHeight() override;
    float GetLineGap() override;
    float GetExternalLeading() override;
    float GetItalicAngle() override;
    float GetUnderlinePosition() override;
    float GetUnderlineThickness() override;
    float GetCharWidth(char16_t ch) override;
    // Ascent minus descent, whatever the character.
    float GetCharVerticalAdvance(char16_t ch) override;
    void GetCharAscentDescent(char16_t ch, float& ascent, float& descent) override;
    Rect GetFontBBox() override;
    float GetPairKerning(char16_t first, char16_t second) override;
    void GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) override;
    int32_t GetGlyphIndex(char16_t ch) override;
    // Sets the face's character size too ("Can't set font size"); a size of 0
    // or less reaches the face but not the font.
    void SetSize(float size) override;

    std::shared_ptr<PDF::Dictionary> GetFontDictionary() const { return m_fontDictionary; }
    // When the dictionary is a detached copy, the copier that owns what its
    // references reach: the font keeps it, and so do its clones.
    void KeepSourceObjects(const std::shared_ptr<PDF::DetachedCopy>& objects) { m_sourceObjects = objects; }
    const std::vector<uint8_t>& GetFontProgram() const { return m_fontProgram; }
    // Ascent, Descent and Leading when numbers; FontBBox when an array
    // ("Can't be converted to float", "Bad rect array").
    void ParseFontDescriptor(const std::shared_ptr<PDF::Dictionary>& descriptor);
    // Reads the dictionary once; run by Create.
    virtual void InitializeInternalData();

protected:
    // Throws "Null PDF font dictionary".
    explicit PDFFont(const std::shared_ptr<PDF::Dictionary>& dictionary);

    // The identifier is the font's own digest, kept as it is.
    void setResourceID(const std::string& identifier) { m_globalResourceID = identifier; }
    // The stream's bytes with every filter undone.
    static std::vector<uint8_t> decodeStream(const std::shared_ptr<PDF::Stream>& stream);
    // Decodes the program into fontProgram and opens face 0 on it. A program
    // that can't be decoded or opened is logged with the font's name and
    // leaves the font without a face.
    void loadProgram(const std::shared_ptr<PDF::Stream>& program);
    // The map read from a ToUnicode stream, its decoded bytes to `bytes`. A
    // stream that can't be decoded or read is logged with the font's name;
    // the map keeps what was read before the error.
    std::unique_ptr<ToUnicodeMap> loadToUnicode(const std::shared_ptr<PDF::Stream>& stream,
                                                std::vector<uint8_t>& bytes);
    // The PostScript name the face gives, else the name, without a subset
    // prefix.
    void setPostScriptName();

    std::shared_ptr<PDF::DetachedCopy> m_sourceObjects;
    std::shared_ptr<PDF::Dictionary> m_fontDictionary;
    std::string m_postScriptName;
    std::vector<uint8_t> m_fontProgram;
    float m_leading = 0;
    float m_ascent = 0;
    float m_descent = 0;
    Rect m_fontBBox;

private:
    bool scalableFace() const;
    float scaledByFace(long value);
};

} // namespace ZRN
