/*
 * Creates, prints and copies a 32-bit whole number, with both creation and copying passing through
 * Create.
 */
#include "pdf/BaseTypes/Integer.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

Integer::Integer(int32_t value) : Object(ObjectType::Integer), m_value(value) {}

std::shared_ptr<Integer> Integer::Create(int32_t value) {
    VYT_TRY {
        return MakeObject<Integer>(value);
    }
    VYT_CATCH
}

bool Integer::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string Integer::ToString() const {
    VYT_TRY {
        return std::to_string(m_value);
    }
    VYT_CATCH
}

std::shared_ptr<Object> Integer::Copy() const {
    // The copy is a separate object, so a later SetValue on either one does not show in the other.
    VYT_TRY {
        return Create(m_value);
    }
    VYT_CATCH
}

} // namespace PDF
