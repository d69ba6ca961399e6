/*
 * Declares an object type that carries no value beyond its type, so a null can be held like other
 * objects.
 */
#pragma once

#include "pdf/BaseTypes/Object.h"

namespace PDF {

class Null : public Object {
    friend class ObjectAccess;

public:
    static constexpr ObjectType Type = ObjectType::Null;
    static std::shared_ptr<Null> Create();

    bool IsKindOf(ObjectType type) const override;
    std::string ToString() const override;
    std::shared_ptr<Object> Copy() const override;

protected:
    Null();
};

} // namespace PDF
