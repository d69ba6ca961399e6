/*
 * Encodes text in single bytes, with encodings fitted to the characters in use. Once
 * m_usedCharacters is complete, PrepareEncodings either sets m_encoding for the whole font or
 * splits the characters into groups, each with its own FontEncodingInstance. GetFontForCharacter
 * then names the font that shows a character, and Encode and Decode go through m_encoding.
 * Characters added later are not covered until PrepareEncodings runs again.
 */
#include "imaging/FontManagement/SystemSimpleFont.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "imaging/FontManagement/EncodingTable.h"
#include "imaging/FontManagement/FontEncodingInstance.h"
#include "imaging/FontManagement/GlyphList.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ZRN {

namespace {

// A one-byte code has 256 values.
const size_t kCodesPerEncoding = 256;
// Tried in this order, and the first that covers all the characters is taken. WinAnsiEncoding must
// stay last, because chooseEncoding builds the font's own table on the one left over from the
// loop.
const char* const kBuiltInEncodings[] = {"StandardEncoding", "MacRomanEncoding", "MacExpertEncoding",
                                         "WinAnsiEncoding"};

} // namespace

SystemSimpleFont::SystemSimpleFont(const std::vector<std::string>& files) : SystemFont(files) {}

SystemSimpleFont::SystemSimpleFont(const std::vector<std::string>& files, FT_Face face) : SystemFont(files, face) {}

std::shared_ptr<SystemSimpleFont> SystemSimpleFont::Create(const std::vector<std::string>& files) {
    VYT_TRY {
        return std::shared_ptr<SystemSimpleFont>(new SystemSimpleFont(files));
    }
    VYT_CATCH
}

std::shared_ptr<SystemSimpleFont> SystemSimpleFont::Create(const std::vector<std::string>& files, FT_Face face) {
    VYT_TRY {
        return std::shared_ptr<SystemSimpleFont>(new SystemSimpleFont(files, face));
    }
    VYT_CATCH
}

void SystemSimpleFont::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

std::shared_ptr<BaseObject> SystemSimpleFont::Clone(bool) const {
    VYT_TRY {
        return Create(GetFontFiles());
    }
    VYT_CATCH
}

void SystemSimpleFont::ClearUsedCharacters() {
    VYT_TRY {
        SystemFont::ClearUsedCharacters();
        resetEncodings();
    }
    VYT_CATCH
}

void SystemSimpleFont::resetEncodings() {
    m_encodingInstances.clear();
    m_encoding.reset();
}

// At most one of m_encoding and m_encodingInstances is filled. With 256 used characters one table
// is enough; with 257 there are two groups, of 256 and 1.
void SystemSimpleFont::PrepareEncodings() {
    VYT_TRY {
        resetEncodings();
        if (m_usedCharacters.size() > kCodesPerEncoding)
            splitEncodings();
        else
            m_encoding = chooseEncoding(m_usedCharacters);
    }
    VYT_CATCH
}

// The set is walked in ascending order, so the groups are disjoint ranges of it: 600 characters
// give groups of 256, 256 and 88.
void SystemSimpleFont::splitEncodings() {
    std::shared_ptr<Font> self = SharedFromThis();
    std::set<char16_t> group;
    auto close = [&] {
        // The map copies the group as its key, so clearing the group afterwards does not disturb
        // the entry.
        m_encodingInstances[group] = FontEncodingInstance::Create(self, chooseEncoding(group));
        group.clear();
    };
    for (char16_t ch : m_usedCharacters) {
        group.insert(ch);
        if (group.size() == kCodesPerEncoding)
            close();
    }
    // Adds the last, partly filled group. After exactly 512 characters the group is empty, and no
    // instance is made for it.
    if (!group.empty())
        close();
}

std::shared_ptr<EncodingTable> SystemSimpleFont::chooseEncoding(const std::set<char16_t>& characters) {
    std::shared_ptr<EncodingTable> table;
    for (const char* name : kBuiltInEncodings) {
        table = EncodingTable::Create(name);
        if (table->CanEncodeAll(characters))
            return table;
    }
    // A table of the font's own over WinAnsi: codes from 0 in character order,
    // each naming a glyph the font has for its character: the last such name
    // of the glyph list's, else the "uni" name, else the glyph its charmap
    // gives the character ("uni" for TrueType, else the glyph's own name);
    // ".notdef" when the font has none, so that no character shows another's
    // glyph.
    GlyphList& glyphList = GlyphList::Instance();
    // Both callers pass at most 256 characters, so the last code is 255 and the cast to a byte
    // loses nothing.
    int code = 0;
    for (char16_t ch : characters) {
        std::string chosen;
        glyphList.ForEachListedName(ch, [&](const std::string& name) {
            if (hasGlyphName(name))
                chosen = name;
        });
        if (chosen.empty()) {
            std::string uniName = CommonUtils::String::Format("uni%04X", static_cast<unsigned>(ch));
            if (hasGlyphName(uniName))
                chosen = uniName;
            else
                chosen = charmapGlyphName(ch, uniName);
        }
        if (chosen.empty()) {
            LOG_ERROR("Can't obtain glyph of %x from [%s]", static_cast<unsigned>(ch), m_name.c_str());
            chosen = ".notdef";
        }
        table->SetDifference(static_cast<uint8_t>(code), chosen);
        table->AddCharacterGlyph(ch, chosen);
        ++code;
    }
    return table;
}

// Asks whichever charmap is active on the face. An empty result means that there is no glyph or
// that its name cannot be read, and the caller then falls back to ".notdef".
std::string SystemSimpleFont::charmapGlyphName(char16_t ch, const std::string& uniName) {
    LoadFace();
    if (!m_face)
        return std::string();
    const FT_UInt index = FT_Get_Char_Index(m_face, ch);
    if (index == 0)
        return std::string();
    // Readers find a TrueType glyph through the font's cmap by the
    // character a name stands for; other programs only know their own names.
    if (m_type == FontTypeTrueType)
        return uniName;
    char buffer[99];
    if (FT_Get_Glyph_Name(m_face, index, buffer, sizeof buffer) != 0)
        return std::string();
    return buffer;
}

// For TrueType a name counts only if its glyph can be reached through the active charmap; a glyph
// that merely has a name does not. The names are collected on first use and kept in m_glyphNames,
// which spares a walk through the charmap for each question. For other fonts FreeType answers 0
// for an unknown name, so glyph 0 itself also counts as absent.
bool SystemSimpleFont::hasGlyphName(const std::string& name) {
    if (name.empty())
        return false;
    LoadFace();
    if (!m_face)
        return false;
    if (m_type == FontTypeTrueType) {
        if (m_glyphNames.empty()) {
            FT_UInt index = 0;
            char buffer[99];
            // FreeType sets index to 0 when the charmap has no further characters, which ends the
            // walk.
            for (FT_ULong ch = FT_Get_First_Char(m_face, &index); index != 0;
                 ch = FT_Get_Next_Char(m_face, ch, &index)) {
                if (FT_Get_Glyph_Name(m_face, index, buffer, sizeof buffer) == 0)
                    m_glyphNames.insert(buffer);
            }
        }
        return m_glyphNames.count(name) != 0;
    }
    return FT_Get_Name_Index(m_face, name.c_str()) != 0;
}

void SystemSimpleFont::GetEncodingInstances(std::vector<std::shared_ptr<FontEncodingInstance>>& instances) const {
    VYT_TRY {
        instances.clear();
        for (const auto& entry : m_encodingInstances)
            instances.push_back(entry.second);
    }
    VYT_CATCH
}

// The groups share no characters, so at most one entry matches. A character in no group, or a font
// that was not split, gets this font itself.
std::shared_ptr<Font> SystemSimpleFont::GetFontForCharacter(char16_t ch) {
    VYT_TRY {
        for (const auto& entry : m_encodingInstances) {
            if (entry.first.count(ch))
                return entry.second;
        }
        return SharedFromThis();
    }
    VYT_CATCH
}

// Leaves bytes untouched when there is no single table, which is the case before PrepareEncodings
// and after a split. Text of a split font has to be encoded through the instances that
// GetFontForCharacter returns.
void SystemSimpleFont::Encode(const icu::UnicodeString& text, std::vector<uint8_t>& bytes) {
    VYT_TRY {
        if (m_encoding)
            m_encoding->Encode(text, bytes);
    }
    VYT_CATCH
}

// Without a single table the result is empty, as for Encode.
icu::UnicodeString SystemSimpleFont::Decode(const std::vector<uint8_t>& bytes) {
    VYT_TRY {
        return m_encoding ? m_encoding->Decode(bytes) : icu::UnicodeString();
    }
    VYT_CATCH
}

} // namespace ZRN
