#pragma once

#include "pdf/Document/DocumentObject.h"

#include <string>

namespace PDF {

class Dictionary;

// A shading of the document: a reference to its dictionary (or stream) and
// the id under which it is known.
class Shading : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Shading;
    // The id is empty until set.
    static std::shared_ptr<Shading> Create(Document* document, const std::shared_ptr<Object>& object);
    ~Shading() override;

    const std::shared_ptr<Object>& GetObject() const { return m_object; }
    // The dictionary the object leads to (a stream counts as one), or empty.
    std::shared_ptr<Dictionary> GetDictionary() const;
    const std::string& GetId() const { return m_id; }
    // Throws "Null or empty shading id" for an empty text.
    void SetId(const std::string& id);

    bool IsKindOf(ObjectType type) const override;

protected:
    Shading(Document* document, const std::shared_ptr<Object>& object);

private:
    std::shared_ptr<Object> m_object;
    std::string m_id;
};

} // namespace PDF
