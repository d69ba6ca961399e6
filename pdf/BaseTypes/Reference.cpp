/*
 * Resolves numbered references to objects, either through a live document or from a target bound
 * by hand. Each lookup ends in SetObject, which stores the target weakly and makes this reference
 * its parent, so something else must keep the target alive. While the document lives, GetObject
 * asks it again on each call and overwrites the earlier binding; afterwards the last target is
 * used for as long as it exists. Copying goes through to the target.
 */
#include "pdf/BaseTypes/Reference.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "common/String/String.h"
#include "pdf/BaseTypes/ObjectAllocator.h"
#include "pdf/Document/CrossReferenceTable.h"
#include "pdf/Document/Document.h"

namespace PDF {

Reference::Reference(std::weak_ptr<Document> document, int32_t number, int32_t generation)
    : Object(ObjectType::Reference), m_document(std::move(document)), m_generation(generation), m_number(number) {}

std::shared_ptr<Reference> Reference::Create(int32_t number, int32_t generation) {
    VYT_TRY {
        return MakeObject<Reference>(std::weak_ptr<Document>(), number, generation);
    }
    VYT_CATCH
}

std::shared_ptr<Reference> Reference::Create(const std::shared_ptr<Document>& document, int32_t number,
                                             int32_t generation) {
    VYT_TRY {
        return MakeObject<Reference>(document, number, generation);
    }
    VYT_CATCH
}

// The target is copied directly, not through SetObject, so its parent link stays with whichever
// reference bound it last.
std::shared_ptr<Reference> Reference::Create(const Reference& other) {
    VYT_TRY {
        std::shared_ptr<Reference> copy = MakeObject<Reference>(other.m_document, other.m_number, other.m_generation);
        copy->m_target = other.m_target;
        return copy;
    }
    VYT_CATCH
}

bool Reference::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::shared_ptr<Object> Reference::GetObject() {
    VYT_TRY {
        if (std::shared_ptr<Document> document = m_document.lock())
            SetObject(document->GetObject(m_generation, m_number));
        return m_target.lock();
    }
    VYT_CATCH
}

// shared_from_this needs a shared pointer that already owns this reference, so a constructor
// cannot bind a target. An object has one parent link: the latest reference to bind it replaces
// the earlier parent.
void Reference::SetObject(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        m_target = object;
        if (object)
            object->SetParent(shared_from_this());
    }
    VYT_CATCH
}

// Takes the target as last bound, without asking the document, so an unresolved reference gives an
// unbound clone. The clone also becomes the target's parent.
std::shared_ptr<Reference> Reference::CloneResolved() {
    VYT_TRY {
        std::shared_ptr<Reference> clone = Create(m_number, m_generation);
        clone->SetObject(m_target.lock());
        return clone;
    }
    VYT_CATCH
}

// The given document is used for this one lookup and not stored; later calls to GetObject return
// the target bound here unless the reference has a live document of its own.
bool Reference::Bind(const std::shared_ptr<Document>& document) {
    VYT_TRY {
        if (GetObject())
            return true;
        if (!document)
            return false;
        std::shared_ptr<Object> object = document->GetCrossReferenceTable()->GetObject(m_generation, m_number);
        if (!object)
            return false;
        SetObject(object);
        return true;
    }
    VYT_CATCH
}

bool Reference::operator==(const Reference& other) const {
    return m_number == other.m_number && m_generation == other.m_generation;
}

std::string Reference::MakeResourceName(const std::string& prefix) const {
    VYT_TRY {
        return prefix + std::to_string(m_number) + "_" + std::to_string(m_generation);
    }
    VYT_CATCH
}

// The number comes first: number 12 with generation 0 gives "12 0 R".
std::string Reference::ToString() const {
    VYT_TRY {
        return CommonUtils::String::Format("%i %i R", m_number, m_generation);
    }
    VYT_CATCH
}

// Shows the current binding without resolving it, so a reference that has not been looked up yet
// is logged as Null.
void Reference::View() const {
    VYT_TRY {
        std::shared_ptr<Object> object = m_target.lock();
        LOG_TRACE("Reference [num=%i, gen=%i]->%s", m_number, m_generation, object ? "" : "Null");
        if (object)
            object->View();
    }
    VYT_CATCH
}

// The cast is needed because resolving rebinds m_target even though the copy is logically const.
std::shared_ptr<Object> Reference::Copy() const {
    VYT_TRY {
        std::shared_ptr<Object> object = const_cast<Reference*>(this)->GetObject();
        return object ? object->Copy() : nullptr;
    }
    VYT_CATCH
}

std::shared_ptr<Object> Reference::Copy(const std::shared_ptr<Document>& document) const {
    VYT_TRY {
        std::shared_ptr<Object> object = const_cast<Reference*>(this)->GetObject();
        return object ? object->Copy(document) : nullptr;
    }
    VYT_CATCH
}

} // namespace PDF
