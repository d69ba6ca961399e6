#include "pdf/Document/DocumentObject.h"

namespace PDF {

DocumentObject::DocumentObject(Document* document) : Object(ObjectType::DocumentObject), m_document(document) {}

bool DocumentObject::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

} // namespace PDF
