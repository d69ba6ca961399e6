#pragma once

#include <cstdint>

namespace PDF {

// Process-wide record of PDF object constructions and destructions by
// address, for diagnostics only: addresses are never dereferenced, and the
// registry never prevents or delays a deletion. Not guarded by a lock: the
// system is single-threaded.
class ObjectRegistry {
public:
    enum class Removal { Removed, Unknown, AlreadyDeleted };

    static void Register(const void* address);
    static Removal Unregister(const void* address);
    // Constructions minus destructions at the address; 0 when unknown.
    static int64_t GetLiveCount(const void* address);
};

} // namespace PDF
