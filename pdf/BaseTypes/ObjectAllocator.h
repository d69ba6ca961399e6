#pragma once

#include "pdf/BaseTypes/ObjectPool.h"

#include <memory>
#include <new>
#include <utility>

namespace PDF {

// Lets the allocator below reach the protected constructors of the classes
// that befriend it, so that makers stay the only way to build an object.
class ObjectAccess {
public:
    template <class T, class... Args> static void Construct(T* where, Args&&... args) {
        ::new (static_cast<void*>(where)) T(std::forward<Args>(args)...);
    }
};

// Builds objects through ObjectAccess, in memory from ObjectPool. With it a
// maker can use std::allocate_shared and put the object and its control
// block in one allocation: a large file holds millions of values, and a
// second allocation per value costs a third of their memory and time.
template <class T> struct ObjectAllocator {
    using value_type = T;

    ObjectAllocator() = default;
    template <class U> ObjectAllocator(const ObjectAllocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        if (alignof(T) > alignof(void*))
            return std::allocator<T>().allocate(count);
        return static_cast<T*>(ObjectPool::Allocate(count * sizeof(T)));
    }
    void deallocate(T* pointer, std::size_t count) noexcept {
        if (alignof(T) > alignof(void*))
            std::allocator<T>().deallocate(pointer, count);
        else
            ObjectPool::Free(pointer, count * sizeof(T));
    }

    template <class U, class... Args> void construct(U* where, Args&&... args) {
        ObjectAccess::Construct(where, std::forward<Args>(args)...);
    }
    template <class U> void destroy(U* pointer) { pointer->~U(); }

    template <class U> bool operator==(const ObjectAllocator<U>&) const noexcept { return true; }
    template <class U> bool operator!=(const ObjectAllocator<U>&) const noexcept { return false; }
};

// A new object of class T in a shared pointer that owns it alone; the
// object's self reference is set. T befriends ObjectAccess.
template <class T, class... Args> std::shared_ptr<T> MakeObject(Args&&... args) {
    return std::allocate_shared<T>(ObjectAllocator<T>(), std::forward<Args>(args)...);
}

} // namespace PDF
