#pragma once

#include "imaging/Objects/Object.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace ZRN {

class IPathAccumulator;

// The kind of font program (GetType).
enum FontType : int32_t {
    FontTypeUndetermined = 0,
    FontTypeType1 = 1,
    FontTypeTrueType = 2,   // with glyph names, not CID-keyed
    FontTypeCFF = 3,        // with glyph names, not CID-keyed
    FontTypeCIDCFF = 4,     // CID-keyed or without glyph names
    FontTypeCIDTrueType = 5 // CID-keyed or without glyph names
};

// The kind named by GetSubtypeName.
enum FontSubtype : int32_t {
    FontSubtypeType1 = 1,
    FontSubtypeTrueType = 2,
    FontSubtypeOpenType = 3,
    FontSubtypeType3 = 4,
    FontSubtypeCIDType1 = 5,
    FontSubtypeCIDTrueType = 6
};

// A font as text layout, import and export see it. Fonts live in a font manager
// and are shared by the texts that use them. Characters are UTF-16 code units;
// sizes and metrics are points at the size last set.
class Font : public Object {
public:
    ~Font() override;

    void Apply(BaseObjectsProcessor& processor) override;
    // Names, kinds and flags; the face, size, used characters and identifier
    // stay the target's own.
    void copyContentFrom(const BaseObject* source, bool share) override;
    Rect CalcBoundingBox() override;

    virtual int32_t GetType();
    virtual int32_t GetSubtype();
    virtual bool HasFlags(uint32_t mask);
    virtual std::string GetSubtypeName();
    virtual const std::string& GetName();
    virtual const std::string& GetPostScriptName();
    virtual const std::string& GetFamilyName();
    virtual bool IsBold();
    virtual bool IsItalic();
    virtual bool IsSubset();
    virtual bool IsCIDKeyed();
    // CID-keyed, or a program without glyph names (types 4 and 5).
    virtual bool IsComposite();
    virtual bool HasGlyphNames();
    virtual bool CanBeEmbedded();
    virtual bool HasFace();
    virtual float GetSize();

    virtual float GetAscent() = 0;
    // Negative below the baseline.
    virtual float GetDescent() = 0;
    virtual float GetLineHeight() = 0;
    virtual float GetLineGap() = 0;
    virtual float GetExternalLeading() = 0;
    virtual float GetItalicAngle() = 0;
    virtual float GetUnderlinePosition() = 0;
    virtual float GetUnderlineThickness() = 0;
    virtual float GetCharWidth(char16_t ch) = 0;
    virtual float GetCharVerticalAdvance(char16_t ch) = 0;
    // Writes the outputs only when the glyph's box could be read.
    virtual void GetCharAscentDescent(char16_t ch, float& ascent, float& descent) = 0;
    // In thousandths of an em, whatever the size.
    virtual Rect GetFontBBox() = 0;
    virtual float GetPairKerning(char16_t first, char16_t second) = 0;
    virtual void GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) = 0;
    // 0 or less when the font has no glyph for the character.
    virtual int32_t GetGlyphIndex(char16_t ch) = 0;

    // Sizes of 0 or less are ignored here; subclasses may refuse them.
    virtual void SetSize(float size);
    virtual void SetCanBeEmbedded(bool canBeEmbedded);
    virtual bool HasUsedCharacters();
    virtual void AddUsedCharacter(char16_t ch);
    virtual void ClearUsedCharacters();
    virtual std::shared_ptr<Font> SharedFromThis();
    // Text to the string bytes that show it with this font, and back.
    virtual void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) = 0;
    virtual icu::UnicodeString Decode(const std::vector<uint8_t>& bytes) = 0;
    virtual void SetFamilyName(const std::string& familyName);
    virtual void SetBold(bool bold);
    virtual void SetItalic(bool italic);
    // The font that shows the character; every font kind shows its own.
    virtual std::shared_ptr<Font> GetFontForCharacter(char16_t ch);

    // Line metrics of system fonts follow the fixed 1.195 line-height rule.
    // Set by template import on fonts it registers without a logical font.
    bool HasFixedLineSpacing() const { return m_fixedLineSpacing; }
    void SetFixedLineSpacing(bool fixed) { m_fixedLineSpacing = fixed; }
    const std::set<char16_t>& GetUsedCharacters() const { return m_usedCharacters; }

    // The one FreeType library of the process, made on first use and never
    // released; a failed start is tried again by the next call.
    static FT_Library GetFreeTypeLibrary();

protected:
    Font() = default;

    std::string m_name;
    std::string m_familyName;
    int32_t m_type = FontTypeUndetermined;
    int32_t m_subtype = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_subset = false;
    bool m_cidKeyed = false;
    bool m_hasGlyphNames = false;
    bool m_canBeEmbedded = true;
    bool m_hasFace = true;
    bool m_fixedLineSpacing = false;
    std::set<char16_t> m_usedCharacters;
    FT_Face m_face = nullptr;
    float m_size = 0;
    uint32_t m_flags = 0;
};

} // namespace ZRN
