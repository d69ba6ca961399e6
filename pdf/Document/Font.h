#pragma once

#include "pdf/Document/DocumentObject.h"
#include "pdf/Document/FontType.h"

#include <string>

namespace PDF {

// A font of the document: a reference to its font dictionary, its kind, its
// base font name and the name under which it is found.
class Font : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Font;
    static std::shared_ptr<Font> Create(Document* document, FontType type, const std::string& baseFont,
                                        const std::string& name, const std::shared_ptr<Object>& object);
    ~Font() override;

    FontType GetType() const { return m_type; }
    const std::string& GetBaseFont() const { return m_baseFont; }
    const std::string& GetName() const { return m_name; }
    // With `copy`, a new reference with the same number and generation bound
    // to the same target, to be placed in another dictionary.
    std::shared_ptr<Object> GetObject(bool copy) const;

    bool IsKindOf(ObjectType type) const override;

protected:
    Font(Document* document, FontType type, const std::string& baseFont, const std::string& name,
         const std::shared_ptr<Object>& object);

private:
    FontType m_type;
    std::string m_baseFont;
    std::string m_name;
    std::shared_ptr<Object> m_object;
};

} // namespace PDF
