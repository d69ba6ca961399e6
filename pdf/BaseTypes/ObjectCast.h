#pragma once

#include "pdf/BaseTypes/Object.h"

#include <memory>

namespace PDF {

// The object as T when it is of T's kind (IsKindOf of T's code), else empty.
// The shared form shares ownership with its argument.
template <class T>
std::shared_ptr<T> ObjectCast(const std::shared_ptr<Object>& object) {
    if (!object || !object->IsKindOf(T::Type))
        return std::shared_ptr<T>();
    return std::static_pointer_cast<T>(object);
}

template <class T>
T* ObjectCast(Object* object) {
    if (!object || !object->IsKindOf(T::Type))
        return nullptr;
    return static_cast<T*>(object);
}

template <class T>
const T* ObjectCast(const Object* object) {
    if (!object || !object->IsKindOf(T::Type))
        return nullptr;
    return static_cast<const T*>(object);
}

} // namespace PDF
