/*
 * Writes text as two-byte codes for export and records which glyphs it used. Encode opens the
 * face, walks the text character by character, looks up each glyph with glyphOfCodePoint and turns
 * it into a code with GetGlyphCode. Both the face and m_glyphMap outlive a call: the map gathers
 * entries from successive Encode calls until ClearUsedCharacters empties it. Decoding yields
 * nothing, so the map is the way back from glyphs to text.
 */
#include "imaging/FontManagement/SystemCompositeFont.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CID_H

namespace ZRN {

SystemCompositeFont::SystemCompositeFont(const std::vector<std::string>& files) : SystemFont(files) {}

SystemCompositeFont::SystemCompositeFont(const std::vector<std::string>& files, FT_Face face)
    : SystemFont(files, face) {}

std::shared_ptr<SystemCompositeFont> SystemCompositeFont::Create(const std::vector<std::string>& files) {
    VYT_TRY {
        return std::shared_ptr<SystemCompositeFont>(new SystemCompositeFont(files));
    }
    VYT_CATCH
}

std::shared_ptr<SystemCompositeFont> SystemCompositeFont::Create(const std::vector<std::string>& files,
                                                                 FT_Face face) {
    VYT_TRY {
        return std::shared_ptr<SystemCompositeFont>(new SystemCompositeFont(files, face));
    }
    VYT_CATCH
}

void SystemCompositeFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SystemCompositeFont::Clone(bool) const {
    VYT_TRY {
        return Create(GetFontFiles());
    }
    VYT_CATCH
}

void SystemCompositeFont::ClearUsedCharacters() {
    VYT_TRY {
        SystemFont::ClearUsedCharacters();
        m_glyphMap.clear();
    }
    VYT_CATCH
}

// Gives 0 when the face has no glyph for the character. Encode opens the face first, and the
// branch beyond 0xFFFF relies on that because it uses m_face directly.
uint32_t SystemCompositeFont::glyphOfCodePoint(UChar32 codePoint) {
    if (codePoint <= 0xFFFF) {
        int32_t index = GetGlyphIndex(static_cast<char16_t>(codePoint));
        return index > 0 ? static_cast<uint32_t>(index) : 0;
    }
    // Beyond the BMP only a Unicode charmap can answer.
    if (FT_Select_Charmap(m_face, FT_ENCODING_UNICODE) != 0)
        return 0;
    return FT_Get_Char_Index(m_face, static_cast<FT_ULong>(codePoint));
}

void SystemCompositeFont::Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        LoadFace();
        bytes.clear();
        if (!m_face)
            return;
        bytes.reserve(static_cast<size_t>(text.length()) * 2);
        for (int32_t i = 0; i < text.length();) {
            // char32At joins a surrogate pair, so U+1F600 comes back whole with units = 2 and the
            // loop steps over both halves. An unpaired surrogate counts as one unit.
            UChar32 codePoint = text.char32At(i);
            int32_t units = U16_LENGTH(codePoint);
            uint32_t index = glyphOfCodePoint(codePoint);
            // Index 0 is the missing glyph, and an index above 0xFFFF would lose its high bits in
            // a two-byte code.
            if (index == 0 || index > 0xFFFF) {
                LOG_ERROR("Can't obtain glyph of %x from [%s]", static_cast<unsigned>(codePoint), m_name.c_str());
            } else {
                const uint16_t code = GetGlyphCode(static_cast<uint16_t>(index));
                // High byte first: code 0x0123 is written as 01 23.
                bytes.push_back(static_cast<uint8_t>(code >> 8));
                bytes.push_back(static_cast<uint8_t>(code & 0xFF));
                // The key is the glyph index even where the bytes hold a CID, so a reader of the
                // map must pass the key through GetGlyphCode to get the written code.
                m_glyphMap[static_cast<uint16_t>(index)] = icu::UnicodeString(text, i, units);
            }
            i += units;
        }
    }
    VYT_CATCH
}

uint16_t SystemCompositeFont::GetGlyphCode(uint16_t glyph) {
    VYT_TRY {
        // FreeType flags only bare CFF files as CID-keyed, but answers CIDs
        // for an OpenType-wrapped CID-keyed program too.
        if (m_type != FontTypeCIDCFF)
            return glyph;
        LoadFace();
        FT_UInt cid = 0;
        if (!m_face || FT_Get_CID_From_Glyph_Index(m_face, glyph, &cid) != 0 || cid > 0xFFFF)
            return glyph;
        return static_cast<uint16_t>(cid);
    }
    VYT_CATCH
}

icu::UnicodeString SystemCompositeFont::Decode(const std::vector<uint8_t>&) {
    return icu::UnicodeString();
}

} // namespace ZRN
