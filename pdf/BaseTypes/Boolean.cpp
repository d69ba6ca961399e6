/*
 * Builds, prints and duplicates a truth value of the object model. Both a first creation and a
 * copy end in MakeObject, and a copy is a new object holding the same value.
 */
#include "pdf/BaseTypes/Boolean.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

Boolean::Boolean(bool value) : Object(ObjectType::Boolean), m_value(value ? 1 : 0) {}

std::shared_ptr<Boolean> Boolean::Create(bool value) {
    VYT_TRY {
        return MakeObject<Boolean>(value);
    }
    VYT_CATCH
}

bool Boolean::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string Boolean::ToString() const {
    return m_value ? "true" : "false";
}

std::shared_ptr<Object> Boolean::Copy() const {
    VYT_TRY {
        return Create(GetValue());
    }
    VYT_CATCH
}

} // namespace PDF
