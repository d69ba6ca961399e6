/*
 * Records in one shared set which objects are being copied, so that a nested copy of the same
 * object is noticed.
 */
#include "pdf/BaseTypes/CopyGuard.h"

#include "common/Log/Log.h"
#include "pdf/BaseTypes/Object.h"

#include <unordered_set>

namespace PDF {

namespace {

std::unordered_set<const Object*>& copyPath() {
    static std::unordered_set<const Object*> path;
    return path;
}

} // namespace

CopyGuard::CopyGuard(const Object* object)
    : m_object(object), m_entered(copyPath().insert(object).second) {
    if (!m_entered)
        LOG_WARNING("Cyclic structure: a value that refers back to an object being copied is left out (%s)",
                    object->ToString().c_str());
}

CopyGuard::~CopyGuard() {
    // Only the guard that inserted the object removes it; otherwise an inner guard would unmark an
    // object the outer copy is still working on.
    if (m_entered)
        copyPath().erase(m_object);
}

} // namespace PDF
