#include "imaging/Objects/ObjectRegistry.h"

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

int* ObjectRegistry::Find(const void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (!key || m_keys.empty())
        return nullptr;
    const size_t mask = m_keys.size() - 1;
    for (size_t slot = slotOf(key);; slot = (slot + 1) & mask) {
        if (m_keys[slot] == key)
            return &m_counts[slot];
        if (m_keys[slot] == 0)
            return nullptr;
    }
}

int& ObjectRegistry::operator[](const void* address) {
    const uintptr_t key = reinterpret_cast<uintptr_t>(address);
    if (int* count = Find(address))
        return *count;
    // At most three quarters full, so a search always meets an empty slot.
    if ((m_size + 1) * 4 > m_keys.size() * 3)
        grow();
    const size_t mask = m_keys.size() - 1;
    size_t slot = slotOf(key);
    while (m_keys[slot] != 0)
        slot = (slot + 1) & mask;
    m_keys[slot] = key;
    m_counts[slot] = 0;
    ++m_size;
    return m_counts[slot];
}

void ObjectRegistry::grow() {
    std::vector<uintptr_t> keys;
    std::vector<int> counts;
    keys.swap(m_keys);
    counts.swap(m_counts);
    m_bits = m_bits ? m_bits + 1 : 10;
    m_keys.assign(size_t(1) << m_bits, 0);
    m_counts.assign(size_t(1) << m_bits, 0);
    const size_t mask = m_keys.size() - 1;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == 0)
            continue;
        size_t slot = slotOf(keys[i]);
        while (m_keys[slot] != 0)
            slot = (slot + 1) & mask;
        m_keys[slot] = keys[i];
        m_counts[slot] = counts[i];
    }
}

} // namespace ZRN
