/*
 * Ties typed document objects to their document and offers Resolve, which steps through references
 * and indirect objects until it reaches a plain value that callers can cast.
 */
#include "pdf/Document/DocumentObject.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"

#include <algorithm>
#include <vector>

namespace PDF {

DocumentObject::DocumentObject(Document* document) : Object(ObjectType::DocumentObject), m_document(document) {}

DocumentObject::~DocumentObject() = default;

bool DocumentObject::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::shared_ptr<Object> DocumentObject::Resolve(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        std::shared_ptr<Object> current = object;
        // A file may hold "5 0 obj 5 0 R endobj"; such a chain stands for nothing.
        std::vector<const Object*> passed;
        while (current) {
            std::shared_ptr<Object> next;
            if (auto reference = ObjectCast<Reference>(current))
                next = reference->GetObject();
            else if (auto indirect = ObjectCast<IndirectObject>(current))
                next = indirect->GetObject();
            else
                return current;
            // A plain value has already returned, so just links are compared here. If an indirect
            // object holds a reference that leads back to it, the walk goes object, reference,
            // object; the third step finds the object in the list and gives null.
            if (std::find(passed.begin(), passed.end(), current.get()) != passed.end())
                return nullptr;
            passed.push_back(current.get());
            current = next;
        }
        return nullptr;
    }
    VYT_CATCH
}

} // namespace PDF
