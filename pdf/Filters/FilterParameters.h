#pragma once

#include "pdf/BaseTypes/Object.h"

namespace PDF {

// The base of the records that carry a filter's DecodeParms values.
class FilterParameters : public Object {
public:
    static constexpr ObjectType Type = ObjectType::FilterParameters;

    bool IsKindOf(ObjectType type) const override;

protected:
    FilterParameters();
};

} // namespace PDF
