/*
 * Holds the facts known about one font as they were given at creation, and hands out its object
 * through TypedResource either as held or as a copy.
 */
#include "pdf/Document/Font.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/TypedResource.h"

namespace PDF {

Font::Font(Document* document, FontType type, const std::string& baseFont, const std::string& name,
           const std::shared_ptr<Object>& object)
    : DocumentObject(document), m_type(type), m_baseFont(baseFont), m_name(name), m_object(object) {}

Font::~Font() = default;

// Nothing is checked here: a null object or empty names are stored as given, so callers must check
// them where it matters.
std::shared_ptr<Font> Font::Create(Document* document, FontType type, const std::string& baseFont,
                                   const std::string& name, const std::shared_ptr<Object>& object) {
    VYT_TRY {
        return MakeObject<Font>(document, type, baseFont, name, object);
    }
    VYT_CATCH
}

bool Font::IsKindOf(ObjectType type) const {
    return type == Type || DocumentObject::IsKindOf(type);
}

std::shared_ptr<Object> Font::GetObject(bool copy) const {
    VYT_TRY {
        return TypedResource::Give(m_object, copy);
    }
    VYT_CATCH
}

} // namespace PDF
