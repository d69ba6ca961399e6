#include "pdf/BaseTypes/ObjectRegistry.h"

#include <unordered_map>

namespace PDF {

namespace {

struct Entry {
    int64_t liveCount = 0;
    ObjectType type = ObjectType::Object;
};

// Created by the first registration and never freed, so that objects
// destroyed during static destruction still find it.
std::unordered_map<uintptr_t, Entry>* registry = nullptr;

uintptr_t key(const void* address) {
    return reinterpret_cast<uintptr_t>(address);
}

} // namespace

void ObjectRegistry::Register(const void* address, ObjectType type) {
    if (!registry)
        registry = new std::unordered_map<uintptr_t, Entry>();
    Entry& entry = (*registry)[key(address)];
    ++entry.liveCount;
    entry.type = type;
}

ObjectRegistry::Removal ObjectRegistry::Unregister(const void* address) {
    if (!registry)
        return Removal::Unknown;
    auto found = registry->find(key(address));
    if (found == registry->end())
        return Removal::Unknown;
    if (--found->second.liveCount < 0)
        return Removal::AlreadyDeleted;
    return Removal::Removed;
}

int64_t ObjectRegistry::GetLiveCount(const void* address) {
    if (!registry)
        return 0;
    auto found = registry->find(key(address));
    return found == registry->end() ? 0 : found->second.liveCount;
}

} // namespace PDF
