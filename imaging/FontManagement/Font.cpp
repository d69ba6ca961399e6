/*
 * Answers the common questions about a font from stored fields, and leaves metrics, glyphs and
 * text encoding to subclasses. Getters that build on others, such as GetSubtypeName and
 * IsComposite, go through the virtual ones, so a subclass that overrides GetSubtype or GetType
 * changes their answers too. Copying takes over the descriptive fields, while the face in m_face
 * belongs to one object and is released with it.
 */
#include "imaging/FontManagement/Font.h"

#include "common/Exception.h"
#include "imaging/Processor/BaseObjectsProcessor.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace ZRN {

Font::~Font() {
    if (m_face)
        FT_Done_Face(m_face);
}

void Font::Apply(BaseObjectsProcessor& processor) {
    VYT_TRY {
        processor.Process(*this);
    }
    VYT_CATCH
}

// The Object part is copied first, even when the source turns out not to be a Font. The face stays
// behind because the destructor releases it: two fonts holding one face would release it twice.
void Font::copyContentFrom(const BaseObject* source, bool share) {
    VYT_TRY {
        Object::copyContentFrom(source, share);
        const Font* other = dynamic_cast<const Font*>(source);
        if (!other || other == this)
            return;
        m_name = other->m_name;
        m_familyName = other->m_familyName;
        m_type = other->m_type;
        m_subtype = other->m_subtype;
        m_bold = other->m_bold;
        m_italic = other->m_italic;
        m_subset = other->m_subset;
        m_cidKeyed = other->m_cidKeyed;
        m_hasGlyphNames = other->m_hasGlyphNames;
        m_canBeEmbedded = other->m_canBeEmbedded;
        m_fixedLineSpacing = other->m_fixedLineSpacing;
    }
    VYT_CATCH
}

Rect Font::CalcBoundingBox() {
    VYT_TRY {
        return GetFontBBox();
    }
    VYT_CATCH
}

int32_t Font::GetType() { return m_type; }
int32_t Font::GetSubtype() { return m_subtype; }
// Every bit of the mask must be set: with flags 6, mask 2 gives true but mask 3 gives false, since
// only bit 2 is shared. A mask of 0 is true for any font.
bool Font::HasFlags(uint32_t mask) { return (m_flags & mask) == mask; }

std::string Font::GetSubtypeName() {
    switch (GetSubtype()) {
    case FontSubtypeType1: return "Type1";
    case FontSubtypeTrueType: return "TrueType";
    case FontSubtypeOpenType: return "OpenType";
    case FontSubtypeType3: return "Type3";
    case FontSubtypeCIDType1: return "CIDType1";
    case FontSubtypeCIDTrueType: return "CIDTrueType";
    default: return std::string();
    }
}

const std::string& Font::GetName() { return m_name; }
const std::string& Font::GetPostScriptName() { return GetName(); }
const std::string& Font::GetFamilyName() { return m_familyName; }
bool Font::IsBold() { return m_bold; }
bool Font::IsItalic() { return m_italic; }
bool Font::IsSubset() { return m_subset; }
bool Font::IsCIDKeyed() { return m_cidKeyed; }

bool Font::IsComposite() {
    if (IsCIDKeyed())
        return true;
    int32_t type = GetType();
    return type == FontTypeCIDCFF || type == FontTypeCIDTrueType;
}

bool Font::HasGlyphNames() { return m_hasGlyphNames; }
bool Font::CanBeEmbedded() { return m_canBeEmbedded; }
bool Font::HasFace() { return m_hasFace; }
float Font::GetSize() { return m_size; }

void Font::SetSize(float size) {
    // A NaN fails this comparison too, so the size set before stays.
    if (size > 0)
        m_size = size;
}

void Font::SetCanBeEmbedded(bool canBeEmbedded) { m_canBeEmbedded = canBeEmbedded; }
bool Font::HasUsedCharacters() { return !m_usedCharacters.empty(); }
void Font::AddUsedCharacter(char16_t ch) { m_usedCharacters.insert(ch); }
void Font::ClearUsedCharacters() { m_usedCharacters.clear(); }

// Works only on a font that a shared_ptr already owns, so not in a constructor.
std::shared_ptr<Font> Font::SharedFromThis() {
    VYT_TRY {
        return std::static_pointer_cast<Font>(shared_from_this());
    }
    VYT_CATCH
}

void Font::SetFamilyName(const std::string& familyName) {
    if (&familyName != &m_familyName)
        m_familyName = familyName;
}

void Font::SetBold(bool bold) { m_bold = bold; }
void Font::SetItalic(bool italic) { m_italic = italic; }

std::shared_ptr<Font> Font::GetFontForCharacter(char16_t) {
    VYT_TRY {
        return SharedFromThis();
    }
    VYT_CATCH
}

FT_Library Font::GetFreeTypeLibrary() {
    VYT_TRY {
        static FT_Library library = nullptr;
        if (!library) {
            FT_Library made = nullptr;
            if (FT_Init_FreeType(&made) != 0 || !made)
                VYT_THROW("Can't init FreeType lib");
            // Stored only after success: a throw above leaves the static null, which is what lets
            // a later call try again.
            library = made;
        }
        return library;
    }
    VYT_CATCH
}

} // namespace ZRN
