#pragma once

#include "pdf/Document/DocumentObject.h"

#include <string>

namespace PDF {

class Array;

// A colour space of the document: a reference to its colour-space array and
// the id under which it is known.
class ColorSpace : public DocumentObject {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::ColorSpace;
    // The id is empty until set.
    static std::shared_ptr<ColorSpace> Create(Document* document, const std::shared_ptr<Object>& object);
    ~ColorSpace() override;

    // With `copy`, a new reference with the same number and generation bound
    // to the same target, to be placed in another dictionary.
    std::shared_ptr<Object> GetObject(bool copy) const;
    // The array the object leads to (also through the indirect object of a
    // reference made by AddObject), or empty.
    std::shared_ptr<Array> GetArray() const;
    const std::string& GetId() const { return m_id; }
    // Throws "Null or empty color space id" for an empty text.
    void SetId(const std::string& id);

    bool IsKindOf(ObjectType type) const override;

protected:
    ColorSpace(Document* document, const std::shared_ptr<Object>& object);

private:
    std::shared_ptr<Object> m_object;
    std::string m_id;
};

} // namespace PDF
