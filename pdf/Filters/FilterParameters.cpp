/*
 * Tags records with the common parameter type and passes other type queries to Object.
 */
#include "pdf/Filters/FilterParameters.h"

namespace PDF {

FilterParameters::FilterParameters() : Object(ObjectType::FilterParameters) {}

bool FilterParameters::IsKindOf(ObjectType type) const {
    return type == Type || Object::IsKindOf(type);
}

} // namespace PDF
