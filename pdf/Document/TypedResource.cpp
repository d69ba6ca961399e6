/*
 * Resolves a stored object to its value, or hands it out either shared or as a cloned reference.
 */
#include "pdf/Document/TypedResource.h"

#include "common/Exception.h"
#include "pdf/BaseTypes/IndirectObject.h"
#include "pdf/BaseTypes/ObjectCast.h"
#include "pdf/BaseTypes/Reference.h"

namespace PDF {

// Takes at most one step of each kind, first reference, then indirect object. The second test runs
// on the first one's result, so an indirect object passed in directly is unwrapped too.
std::shared_ptr<Object> TypedResource::Target(const std::shared_ptr<Object>& object) {
    VYT_TRY {
        std::shared_ptr<Object> target = object;
        if (auto reference = ObjectCast<Reference>(object))
            target = reference->GetObject();
        // A reference returned by AddObject is bound to the new indirect object.
        if (auto indirect = ObjectCast<IndirectObject>(target))
            target = indirect->GetObject();
        return target;
    }
    VYT_CATCH
}

// With copy set, an object that is not a reference is still returned shared, not cloned.
std::shared_ptr<Object> TypedResource::Give(const std::shared_ptr<Object>& object, bool copy) {
    VYT_TRY {
        if (copy)
            if (auto reference = ObjectCast<Reference>(object))
                return reference->CloneResolved();
        return object;
    }
    VYT_CATCH
}

} // namespace PDF
