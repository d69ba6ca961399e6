#pragma once

#include <memory>

namespace ZRN {

class BaseObjectsProcessor;

// Root of every model class. A model object always lives in a shared pointer
// made by its class's Create helper, which sets the weak self reference, and
// it is registered in a process-wide registry of live objects that serves
// diagnostics only.
//
// Copying goes through Clone (a new object of the same class filled by
// copyContentFrom). The share flag travels unchanged through every nested
// copy; only design objects act on it, by sharing their content.
class BaseObject : public std::enable_shared_from_this<BaseObject> {
public:
    BaseObject();
    BaseObject(const BaseObject&) = delete;
    BaseObject& operator=(const BaseObject&) = delete;
    virtual ~BaseObject();

    // Visitor entry: calls the processor's operations for this object and,
    // for a container, passes the processor on to the children.
    virtual void Apply(BaseObjectsProcessor& processor);
    virtual std::shared_ptr<BaseObject> Clone(bool share) const = 0;
    // Overwrites this object's content with that of the source; each class
    // runs its base class's version first.
    virtual void copyContentFrom(const BaseObject* source, bool share);

    // Tells a live model object from an unknown, destroyed or not shared one
    // and logs what it finds. Only the registry is consulted, except for
    // objects the registry knows to be alive.
    static bool CheckObject(const void* object);

    // The object's clone as the type the caller knows it to have.
    template <class T>
    static std::shared_ptr<T> CloneAs(const BaseObject& object, bool share) {
        return std::static_pointer_cast<T>(object.Clone(share));
    }
};

} // namespace ZRN
