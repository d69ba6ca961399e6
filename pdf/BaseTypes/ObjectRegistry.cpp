#include "pdf/BaseTypes/ObjectRegistry.h"

#include <cstring>
#include <memory>
#include <unordered_map>

namespace PDF {

namespace {

// Every PDF value passes through here on construction and destruction, and a
// large file keeps millions of them alive at once, so the record must cost a
// small fraction of the objects it watches. Nearly every address is in one of
// three states: never seen, one live object, or destroyed as often as built.
// Those take two bits per 8-byte address slot, in bitmaps of 1 MiB of address
// space each (32 KiB, about 3% of the heap they cover). The rare other counts
// (an object built twice at one address, or destroyed more often than built)
// and addresses that are not 8-byte aligned are kept exactly in a side map.
// Nothing is ever forgotten: a count of 0 is what tells an already deleted
// object from an unknown one.
enum State : uint8_t { Unknown = 0, Live = 1, Deleted = 2, Counted = 3 };

constexpr unsigned RegionBits = 20;
constexpr size_t SlotsPerRegion = size_t(1) << (RegionBits - 3);

struct Region {
    uint8_t bits[SlotsPerRegion / 4];
};

class Table {
public:
    State Get(uintptr_t address) const {
        if (address & 7)
            return Counted;
        const Region* region = find(address >> RegionBits);
        if (!region)
            return Unknown;
        const size_t slot = (address & ((uintptr_t(1) << RegionBits) - 1)) >> 3;
        return static_cast<State>((region->bits[slot >> 2] >> ((slot & 3) * 2)) & 3);
    }

    void Set(uintptr_t address, State state) {
        if (address & 7)
            return;
        Region& region = obtain(address >> RegionBits);
        const size_t slot = (address & ((uintptr_t(1) << RegionBits) - 1)) >> 3;
        uint8_t& byte = region.bits[slot >> 2];
        const unsigned shift = (slot & 3) * 2;
        byte = static_cast<uint8_t>((byte & ~(3u << shift)) | (unsigned(state) << shift));
    }

    // Exact counts of the addresses in state Counted.
    std::unordered_map<uintptr_t, int64_t> counts;

private:
    const Region* find(uintptr_t index) const {
        if (m_last && m_lastIndex == index)
            return m_last;
        auto found = m_regions.find(index);
        if (found == m_regions.end())
            return nullptr;
        m_lastIndex = index;
        m_last = found->second.get();
        return m_last;
    }

    Region& obtain(uintptr_t index) {
        if (const Region* region = find(index))
            return *const_cast<Region*>(region);
        auto region = std::make_unique<Region>();
        std::memset(region->bits, 0, sizeof(region->bits));
        m_last = region.get();
        m_lastIndex = index;
        m_regions.emplace(index, std::move(region));
        return *m_last;
    }

    std::unordered_map<uintptr_t, std::unique_ptr<Region>> m_regions;
    mutable uintptr_t m_lastIndex = 0;
    mutable Region* m_last = nullptr;
};

// Created by the first registration and never freed, so that objects
// destroyed during static destruction still find it.
Table* registry = nullptr;

uintptr_t key(const void* address) {
    return reinterpret_cast<uintptr_t>(address);
}

int64_t countOf(const Table& table, uintptr_t address, State state) {
    switch (state) {
    case Live:
        return 1;
    case Counted: {
        auto found = table.counts.find(address);
        return found == table.counts.end() ? 0 : found->second;
    }
    default:
        return 0;
    }
}

// Stores a count, in the bitmap when it can say it.
void store(Table& table, uintptr_t address, int64_t count) {
    if ((address & 7) == 0 && (count == 0 || count == 1)) {
        table.counts.erase(address);
        table.Set(address, count == 1 ? Live : Deleted);
    } else {
        table.counts[address] = count;
        table.Set(address, Counted);
    }
}

} // namespace

void ObjectRegistry::Register(const void* address) {
    if (!registry)
        registry = new Table();
    const uintptr_t at = key(address);
    const State state = registry->Get(at);
    if (state == Unknown || state == Deleted)
        registry->Set(at, Live);
    else
        store(*registry, at, countOf(*registry, at, state) + 1);
}

ObjectRegistry::Removal ObjectRegistry::Unregister(const void* address) {
    if (!registry)
        return Removal::Unknown;
    const uintptr_t at = key(address);
    const State state = registry->Get(at);
    if (state == Live) {
        registry->Set(at, Deleted);
        return Removal::Removed;
    }
    if (state == Unknown || (state == Counted && !registry->counts.count(at)))
        return Removal::Unknown;
    const int64_t count = countOf(*registry, at, state) - 1;
    store(*registry, at, count);
    return count < 0 ? Removal::AlreadyDeleted : Removal::Removed;
}

int64_t ObjectRegistry::GetLiveCount(const void* address) {
    if (!registry)
        return 0;
    const uintptr_t at = key(address);
    return countOf(*registry, at, registry->Get(at));
}

} // namespace PDF
