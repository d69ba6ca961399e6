#include "pdf/BaseTypes/ObjectRegistry.h"

#include <cstddef>
#include <vector>

namespace PDF {

namespace {

// One address with its count. Entries are never removed: a count of 0 or
// below is what tells an already deleted object from an unknown one.
// 16 bytes, so that four share a cache line.
struct Entry {
    uintptr_t address = 0; // 0: empty slot
    int32_t liveCount = 0;
    ObjectType type = ObjectType::Object;
};

// Open addressing with linear probing over a power-of-two table, kept at
// most three quarters full. Every PDF value passes through here on construction and
// destruction, and a large file makes millions of them: one flat array keeps
// the cost to one cache line per call, where a node-based map allocated a
// node per address and missed the cache on every bucket walk.
class Table {
public:
    Table() : m_slots(1024) {}

    Entry& Insert(uintptr_t address) {
        if (4 * (m_used + 1) > 3 * m_slots.size())
            grow();
        Entry& entry = slotFor(address);
        if (entry.address == 0) {
            entry.address = address;
            ++m_used;
        }
        return entry;
    }

    Entry* Find(uintptr_t address) {
        Entry& entry = slotFor(address);
        return entry.address == 0 ? nullptr : &entry;
    }

private:
    // The slot holding the address, or the empty slot where it belongs.
    Entry& slotFor(uintptr_t address) {
        const size_t mask = m_slots.size() - 1;
        // The objects of one 4 KB heap page share a run of 256 slots (one
        // page of the table), in address order: objects made one after the
        // other touch the same cache lines and the same table page instead
        // of one random place each. Objects are at least 16-byte aligned.
        const uint64_t page = static_cast<uint64_t>(address >> 12) * 0x9E3779B97F4A7C15ULL;
        size_t index = static_cast<size_t>((page >> 24) << 8 | ((address >> 4) & 0xFF)) & mask;
        while (m_slots[index].address != 0 && m_slots[index].address != address)
            index = (index + 1) & mask;
        return m_slots[index];
    }

    void grow() {
        std::vector<Entry> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (const Entry& entry : old)
            if (entry.address != 0)
                slotFor(entry.address) = entry;
    }

    std::vector<Entry> m_slots;
    size_t m_used = 0;
};

// Created by the first registration and never freed, so that objects
// destroyed during static destruction still find it.
Table* registry = nullptr;

uintptr_t key(const void* address) {
    return reinterpret_cast<uintptr_t>(address);
}

} // namespace

void ObjectRegistry::Register(const void* address, ObjectType type) {
    if (!registry)
        registry = new Table();
    Entry& entry = registry->Insert(key(address));
    ++entry.liveCount;
    entry.type = type;
}

ObjectRegistry::Removal ObjectRegistry::Unregister(const void* address) {
    if (!registry)
        return Removal::Unknown;
    Entry* found = registry->Find(key(address));
    if (!found)
        return Removal::Unknown;
    if (--found->liveCount < 0)
        return Removal::AlreadyDeleted;
    return Removal::Removed;
}

int64_t ObjectRegistry::GetLiveCount(const void* address) {
    if (!registry)
        return 0;
    Entry* found = registry->Find(key(address));
    return found ? found->liveCount : 0;
}

} // namespace PDF
