#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZRN {

// Address -> count of the model objects' live-object registry: 1 alive, 0
// destroyed. Entries are never removed, so a destroyed object stays
// recognisable until its address is used again.
//
// Every model object ever built has an entry, so an entry costs what matters:
// an open-addressed table of 12-byte slots instead of a tree node per address
// (about 64 bytes with the allocator's share). Each object's construction and
// destruction looks its address up in a table far larger than the caches: a
// slot holds its address and its count side by side, so a look-up touches
// one place in memory, not one in each of two arrays. Not for use from
// several threads at once.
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
    // The address in two halves, so that a slot is 12 bytes with no padding.
    struct Slot {
        uint32_t low;
        uint32_t high;
        int count;
    };
    struct FreeSlots {
        void operator()(Slot* slots) const;
    };
    size_t slotOf(uintptr_t key) const;
    static bool holds(const Slot& slot, uintptr_t key);
    static bool isEmpty(const Slot& slot) { return slot.low == 0 && slot.high == 0; }
    void grow();

    // An address of 0: an empty slot (no object lives at 0).
    std::unique_ptr<Slot[], FreeSlots> m_slots;
    size_t m_capacity = 0;
    size_t m_size = 0;
    unsigned m_bits = 0;
};

} // namespace ZRN
