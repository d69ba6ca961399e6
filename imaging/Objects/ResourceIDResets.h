#pragma once

#include <cstdint>

namespace ZRN {

class Object;

// The objects whose computed resource identifiers setters dropped, numbered
// in order over the whole process; the last Window of them are kept.
// Registries keyed by identifiers replay the resets since they last looked
// and check again only the entries among them; one that fell too far behind
// starts over. The model is single-threaded.
class ResourceIDResets {
public:
    static constexpr uint64_t Window = 4096;

    static void Record(const Object* object) {
        s_objects[s_count % Window] = object;
        ++s_count;
    }
    // How many resets there have been so far.
    static uint64_t Count() { return s_count; }
    // Reset number n, counted from 0, for n from Count() - Window on. The
    // object may have been destroyed since: compare, never dereference.
    static const Object* At(uint64_t n) { return s_objects[n % Window]; }

private:
    static inline uint64_t s_count = 0;
    static inline const Object* s_objects[Window] = {};
};

} // namespace ZRN
