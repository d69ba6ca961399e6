#include "imaging/Objects/ObjectRegistry.h"

#include "common/System/HugePages.h"

#include <cstdlib>
#include <new>

namespace ZRN {

namespace {

int64_t liveCount = 0;

} // namespace

int64_t ObjectRegistry::GetLiveCount() { return liveCount; }

void ObjectRegistry::ObjectMade() { ++liveCount; }

void ObjectRegistry::ObjectGone() { --liveCount; }

size_t ObjectRegistry::slotOf(uintptr_t key) const {
    // Multiplicative hashing: the top bits of the product mix every bit of
    // the address, aligned low bits included.
    return size_t((uint64_t(key) * 0x9E3779B97F4A7C15ull) >> (64 - m_bits));
}

bool ObjectRegistry::holds(const Slot& slot, uintptr_t key) {
    return slot.low == uint32_t(uint64_t(key)) && slot.high == uint32_t(uint64_t(key) >> 32);
}

void ObjectRegistry::FreeSlots::operator()(Slot* slots) const {
    std::free(slots);
}

int* ObjectRegistry::Find(const void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (!key || !m_slots)
        return nullptr;
    const size_t mask = m_capacity - 1;
    for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        Slot& found = m_slots[slot];
        if (holds(found, key))
            return &found.count;
        if (isEmpty(found))
            return nullptr;
    }
}

int& ObjectRegistry::operator[](const void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (int* count = Find(address))
        return *count;
    // At most three quarters full, so a search always meets an empty slot.
    if ((m_size + 1) * 4 > m_capacity * 3)
        grow();
    const size_t mask = m_capacity - 1;
    size_t slot = slotOf(key);
    while (!isEmpty(m_slots[slot]))
        slot = (slot + 1) & mask;
    m_slots[slot] = Slot{uint32_t(uint64_t(key)), uint32_t(uint64_t(key) >> 32), 0};
    ++m_size;
    return m_slots[slot].count;
}

void ObjectRegistry::grow() {
    const unsigned bits = m_bits ? m_bits + 1 : 10;
    const size_t capacity = size_t(1) << bits;
    // Zeroed memory, all empty slots: a large block comes zeroed from the
    // system, with no pass to clear it.
    std::unique_ptr<Slot[], FreeSlots> slots(static_cast<Slot*>(std::calloc(capacity, sizeof(Slot))));
    if (!slots)
        throw std::bad_alloc();
    // Look-ups land anywhere in the table, so it is all touched soon: 2 MB
    // pages spare a page fault per 4 KB and most of the address-translation
    // misses.
    if (capacity * sizeof(Slot) >= 2 * CommonUtils::HugePages::Size)
        CommonUtils::HugePages::Advise(slots.get(), capacity * sizeof(Slot));
    m_bits = bits;
    const size_t mask = capacity - 1;
    for (size_t i = 0; i < m_capacity; ++i) {
        const Slot& old = m_slots[i];
        if (isEmpty(old))
            continue;
        size_t slot = slotOf(uintptr_t((uint64_t(old.high) << 32) | old.low));
        while (!isEmpty(slots[slot]))
            slot = (slot + 1) & mask;
        slots[slot] = old;
    }
    m_slots = std::move(slots);
    m_capacity = capacity;
}

} // namespace ZRN
