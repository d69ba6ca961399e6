#pragma once

#include "imaging/FontManagement/Font.h"

#include <memory>

namespace ZRN {

class EncodingTable;

// A font seen through another single-byte encoding: names, metrics and glyphs
// come from the wrapped font, codes from the instance's own table. The font
// that makes its instances keeps them; an instance only refers to its font,
// and every forwarded call fails cleanly once that font is gone.
class FontEncodingInstance : public Font {
public:
    // The identifier, MD5 of the font's identifier and the table's digest, is
    // fixed here; an instance's identifier has no leading "_".
    static std::shared_ptr<FontEncodingInstance> Create(const std::shared_ptr<Font>& font,
                                                         const std::shared_ptr<EncodingTable>& encoding);

    void Apply(BaseObjectsProcessor& processor) override;
    // Same font, same table, same identifier.
    std::shared_ptr<BaseObject> Clone(bool share) const override;

    const std::shared_ptr<EncodingTable>& GetEncodingTable() const { return m_encoding; }
    // The wrapped font; fails when it no longer exists.
    std::shared_ptr<Font> GetFont() const;

    int32_t GetType() override;
    int32_t GetSubtype() override;
    std::string GetSubtypeName() override;
    const std::string& GetName() override;
    const std::string& GetFamilyName() override;
    bool IsBold() override;
    bool IsItalic() override;
    bool IsSubset() override;
    bool IsCIDKeyed() override;
    float GetSize() override;

    float GetAscent() override;
    float GetDescent() override;
    float GetLineHeight() override;
    float GetLineGap() override;
    float GetExternalLeading() override;
    float GetItalicAngle() override;
    float GetUnderlinePosition() override;
    float GetUnderlineThickness() override;
    float GetCharWidth(char16_t ch) override;
    float GetCharVerticalAdvance(char16_t ch) override;
    void GetCharAscentDescent(char16_t ch, float& ascent, float& descent) override;
    Rect GetFontBBox() override;
    float GetPairKerning(char16_t first, char16_t second) override;
    void GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) override;
    int32_t GetGlyphIndex(char16_t ch) override;
    // Sets the size of the wrapped font, and so of all its instances.
    void SetSize(float size) override;

    void Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) override;
    icu::UnicodeString Decode(const std::vector<uint8_t>& bytes) override;

    FontEncodingInstance(const std::shared_ptr<Font>& font, const std::shared_ptr<EncodingTable>& encoding);

protected:
    void CalcGlobalResourceID() override;

private:
    std::weak_ptr<Font> m_font;
    std::shared_ptr<EncodingTable> m_encoding;
};

} // namespace ZRN
