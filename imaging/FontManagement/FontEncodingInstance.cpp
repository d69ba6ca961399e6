/*
 * Shows one font through a different code table. Create checks both parts, builds the object and
 * fixes its identifier; after that, questions about names, metrics and glyphs lock the weak
 * reference to the font and are passed on, while Encode and Decode go to the table alone. The
 * forwarded getters bypass the fields inherited from Font, so a change to the wrapped font shows
 * here at once.
 */
#include "imaging/FontManagement/FontEncodingInstance.h"

#include "common/Exception.h"
#include "common/MD5.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

namespace ZRN {

// The constructor is public so that make_shared can reach it, and it checks nothing. Going through
// here is what guarantees a non-null font and table and a computed identifier.
std::shared_ptr<FontEncodingInstance> FontEncodingInstance::Create(const std::shared_ptr<Font>& font,
                                                                   const std::shared_ptr<EncodingTable>& encoding) {
    VYT_TRY {
        if (!font)
            VYT_THROW("Null font of encoding instance");
        if (!encoding)
            VYT_THROW("Null encoding of encoding instance");
        std::shared_ptr<FontEncodingInstance> instance = std::make_shared<FontEncodingInstance>(font, encoding);
        instance->CalcGlobalResourceID();
        return instance;
    }
    VYT_CATCH
}

FontEncodingInstance::FontEncodingInstance(const std::shared_ptr<Font>& font,
                                           const std::shared_ptr<EncodingTable>& encoding)
    : m_font(font), m_encoding(encoding) {}

void FontEncodingInstance::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The share flag makes no difference: the copy refers to the same font and holds the same table
// object. It needs the font alive, as GetFont throws otherwise.
std::shared_ptr<BaseObject> FontEncodingInstance::Clone(bool) const {
    VYT_TRY {
        return Create(GetFont(), m_encoding);
    }
    VYT_CATCH
}

// The font keeps its instances, so a strong reference back would form a cycle that frees neither.
// The returned pointer keeps the font alive for as long as the caller holds it.
std::shared_ptr<Font> FontEncodingInstance::GetFont() const {
    VYT_TRY {
        std::shared_ptr<Font> font = m_font.lock();
        if (!font)
            VYT_THROW("Font of encoding instance no longer exists");
        return font;
    }
    VYT_CATCH
}

// Feeds the font's identifier and then the table's digest into one MD5. The order is part of the
// result, so swapping the two would change every instance's identifier.
void FontEncodingInstance::CalcGlobalResourceID() {
    VYT_TRY {
        CommonUtils::MD5 md5;
        const std::string& fontID = GetFont()->GetGlobalResourceID();
        md5.updateAll(fontID.data(), fontID.size());
        const std::string& digest = m_encoding->GetDigest();
        md5.updateAll(digest.data(), digest.size());
        m_globalResourceID = md5.getHash();
    }
    VYT_CATCH
}

// Each forwarded call holds the font for its own duration.
#define VYT_FORWARD(call)          \
    VYT_TRY {                      \
        return GetFont()->call;    \
    }                              \
    VYT_CATCH

int32_t FontEncodingInstance::GetType() { VYT_FORWARD(GetType()) }
int32_t FontEncodingInstance::GetSubtype() { VYT_FORWARD(GetSubtype()) }
std::string FontEncodingInstance::GetSubtypeName() { VYT_FORWARD(GetSubtypeName()) }
// The reference comes from the wrapped font and is good only while that font lives. The inherited
// GetPostScriptName calls GetName, so it ends up here as well.
const std::string& FontEncodingInstance::GetName() { VYT_FORWARD(GetName()) }
const std::string& FontEncodingInstance::GetFamilyName() { VYT_FORWARD(GetFamilyName()) }
bool FontEncodingInstance::IsBold() { VYT_FORWARD(IsBold()) }
bool FontEncodingInstance::IsItalic() { VYT_FORWARD(IsItalic()) }
bool FontEncodingInstance::IsSubset() { VYT_FORWARD(IsSubset()) }
// Answered without the font: codes come from the single-byte table, so an instance of a CID-keyed
// font still says false.
bool FontEncodingInstance::IsCIDKeyed() { return false; }
float FontEncodingInstance::GetSize() { VYT_FORWARD(GetSize()) }
float FontEncodingInstance::GetAscent() { VYT_FORWARD(GetAscent()) }
float FontEncodingInstance::GetDescent() { VYT_FORWARD(GetDescent()) }
float FontEncodingInstance::GetLineHeight() { VYT_FORWARD(GetLineHeight()) }
float FontEncodingInstance::GetLineGap() { VYT_FORWARD(GetLineGap()) }
float FontEncodingInstance::GetExternalLeading() { VYT_FORWARD(GetExternalLeading()) }
float FontEncodingInstance::GetItalicAngle() { VYT_FORWARD(GetItalicAngle()) }
float FontEncodingInstance::GetUnderlinePosition() { VYT_FORWARD(GetUnderlinePosition()) }
float FontEncodingInstance::GetUnderlineThickness() { VYT_FORWARD(GetUnderlineThickness()) }
float FontEncodingInstance::GetCharWidth(char16_t ch) { VYT_FORWARD(GetCharWidth(ch)) }
float FontEncodingInstance::GetCharVerticalAdvance(char16_t ch) { VYT_FORWARD(GetCharVerticalAdvance(ch)) }
void FontEncodingInstance::GetCharAscentDescent(char16_t ch, float& ascent, float& descent) {
    VYT_FORWARD(GetCharAscentDescent(ch, ascent, descent))
}
Rect FontEncodingInstance::GetFontBBox() { VYT_FORWARD(GetFontBBox()) }
float FontEncodingInstance::GetPairKerning(char16_t first, char16_t second) {
    VYT_FORWARD(GetPairKerning(first, second))
}
void FontEncodingInstance::GetGlyphOutline(char16_t ch, IPathAccumulator& accumulator) {
    VYT_FORWARD(GetGlyphOutline(ch, accumulator))
}
int32_t FontEncodingInstance::GetGlyphIndex(char16_t ch) { VYT_FORWARD(GetGlyphIndex(ch)) }
void FontEncodingInstance::SetSize(float size) { VYT_FORWARD(SetSize(size)) }

#undef VYT_FORWARD

// Needs only the table, so it works even after the font is gone.
void FontEncodingInstance::Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        m_encoding->Encode(text, bytes);
    }
    VYT_CATCH
}

icu::UnicodeString FontEncodingInstance::Decode(const std::vector<uint8_t>& bytes) {
    VYT_TRY {
        return m_encoding->Decode(bytes);
    }
    VYT_CATCH
}

} // namespace ZRN
