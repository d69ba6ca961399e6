/*
 * Gives PDF objects their common base behaviour. Construction records the object's address in the
 * registry and destruction takes it out again, logging an address that was not recorded or was
 * already destroyed. The other methods are defaults for derived classes: View builds its text
 * through the virtual ToString, and copying for a document falls back to the plain Copy.
 */
#include "pdf/BaseTypes/Object.h"

#include "common/Exception.h"
#include "common/Log/Log.h"
#include "pdf/BaseTypes/ObjectRegistry.h"

#include <boost/core/demangle.hpp>

#include <typeinfo>

namespace PDF {

// If a derived constructor throws, this base's destructor still runs, so the record stays
// balanced.
Object::Object(ObjectType type) : m_type(type) {
    ObjectRegistry::Register(this);
}

Object::~Object() {
    ObjectRegistry::Removal removal = ObjectRegistry::Unregister(this);
    if (removal == ObjectRegistry::Removal::Removed)
        return;
    // A destructor must not throw, not even when the log is not set up.
    try {
        if (removal == ObjectRegistry::Removal::Unknown)
            LOG_ERROR("!!!!! UNKNOWN OBJECT DELETION !!! %p", static_cast<const void*>(this));
        else
            LOG_ERROR("!!!!! OBJECT IS ALREADY DELETED !!! %p", static_cast<const void*>(this));
    } catch (...) {
    }
}

bool Object::IsKindOf(ObjectType type) const {
    return type == ObjectType::Object;
}

std::shared_ptr<Object> Object::GetParent() const {
    return m_parent.lock();
}

std::string Object::ToString() const {
    return std::string();
}

void Object::View() const {
    VYT_TRY {
        std::string text = "type " + std::to_string(static_cast<int>(m_type)) + " " + ToString();
        LOG_MESSAGE("%s", text.c_str());
    }
    VYT_CATCH
}

// Reached when a class has no override; typeid of *this puts the object's actual class in the log.
std::shared_ptr<Object> Object::Copy() const {
    VYT_TRY {
        LOG_ERROR("Copy not implemented [%s]", boost::core::demangle(typeid(*this).name()).c_str());
        VYT_THROW("Copy not implemented");
    }
    VYT_CATCH
}

std::shared_ptr<Object> Object::Copy(const std::shared_ptr<Document>&) const {
    VYT_TRY {
        return Copy();
    }
    VYT_CATCH
}

bool Object::ResolveReferences(const std::shared_ptr<Document>&) {
    return true;
}

// An empty parent clears the link.
void Object::SetParent(const std::shared_ptr<Object>& parent) {
    m_parent = parent;
}

} // namespace PDF
