/*
 * Represents the PDF null value as an object of its own, printed as "null"; having no data, a copy
 * is simply a newly created instance.
 */
#include "pdf/BaseTypes/Null.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/ObjectAllocator.h"

namespace PDF {

Null::Null() : Object(ObjectType::Null) {}

std::shared_ptr<Null> Null::Create() {
    VYT_TRY {
        return MakeObject<Null>();
    }
    VYT_CATCH
}

bool Null::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

std::string Null::ToString() const {
    return "null";
}

std::shared_ptr<Object> Null::Copy() const {
    VYT_TRY {
        return Create();
    }
    VYT_CATCH
}

} // namespace PDF
