#pragma once

#include <memory>

namespace PDF {

class Object;

// What the typed resources share: following their stored object (a
// reference, in every use of the system) to what it stands for.
class TypedResource {
public:
    // The reference's target, an indirect object replaced by the value it
    // holds; an object that is not a reference stands for itself.
    static std::shared_ptr<Object> Target(const std::shared_ptr<Object>& object);
    // The stored object itself, or with `copy` a new reference with the same
    // number and generation bound to the same target.
    static std::shared_ptr<Object> Give(const std::shared_ptr<Object>& object, bool copy);
};

} // namespace PDF
