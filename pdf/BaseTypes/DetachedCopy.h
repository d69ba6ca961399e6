#pragma once

#include "pdf/BaseTypes/Object.h"

#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace PDF {

// Copies values of one document so that they outlive it and keep its
// structure: each object that references reach is copied once, whichever
// value reaches it, and the copies' references (without a document) point to
// those copies. This copier owns them, so it must live as long as the copies
// are read. A reference that cannot be resolved is left out, as Copy leaves
// it out. Objects that refer to each other stay so, through references that
// hold nothing, so a reference cycle neither recurses nor keeps itself alive.
class DetachedCopy {
public:
    static std::shared_ptr<DetachedCopy> Create();

    // The copy of a value: a dictionary, array or stream with its values
    // copied in turn, a reference as a new reference to the object's copy.
    std::shared_ptr<Object> CopyValue(const std::shared_ptr<Object>& value);
    // The copy of an object that references reach (copied on the first
    // request only), such as the font dictionary a resource list names.
    std::shared_ptr<Object> CopyObject(const std::shared_ptr<Object>& object);
    // Lets the source objects go, keeping the copies: for when the document's
    // values are all copied. Later copies no longer share with earlier ones.
    void ReleaseSources();

private:
    struct Copied {
        // Held so that no other object takes the source's address while it
        // identifies the copy.
        std::shared_ptr<Object> source;
        std::shared_ptr<Object> copy;
    };

    DetachedCopy() = default;

    std::unordered_map<const Object*, Copied> m_copies;
    std::vector<std::shared_ptr<Object>> m_released;
    // Streams whose dictionaries are being copied: a stream is made once its
    // dictionary is complete, so a reference back to it from there is left
    // out.
    std::unordered_set<const Object*> m_streamsInProgress;
};

} // namespace PDF
