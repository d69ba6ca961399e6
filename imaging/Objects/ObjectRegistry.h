#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZRN {

// Address -> count of the model objects' live-object registry: 1 alive, 0
// destroyed. Entries are never removed, so a destroyed object stays
// recognisable until its address is used again.
//
// Every model object ever built has an entry, so an entry costs what matters:
// an open-addressed table of two plain arrays (12 bytes a slot) instead of a
// tree node per address (about 64 bytes with the allocator's share). Not for
// use from several threads at once.
class ObjectRegistry {
public:
    // The count of the address, added at 0 when it was not there.
    int& operator[](const void* address);
    // The count of the address, or null when it was never added. Good until
    // the next address is added.
    int* Find(const void* address);
    size_t Size() const { return m_size; }

    // Model objects constructed and not yet destroyed, in the process (the
    // base class's constructor and destructor count them): what a copy made
    // of them costs is told by the count before and after.
    static int64_t GetLiveCount();
    static void ObjectMade();
    static void ObjectGone();

private:
    size_t slotOf(uintptr_t key) const;
    void grow();

    std::vector<uintptr_t> m_keys; // 0: an empty slot (no object lives at 0)
    std::vector<int> m_counts;
    size_t m_size = 0;
    unsigned m_bits = 0;
};

} // namespace ZRN
