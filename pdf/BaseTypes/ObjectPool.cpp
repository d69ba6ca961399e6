#include "pdf/BaseTypes/ObjectPool.h"

#include "common/System/HugePages.h"

#include <cstdint>
#include <new>

#include <sys/mman.h>

// Under AddressSanitizer every object gets its own allocation, so that a
// use after free or an overrun is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define VYT_POOL_OBJECTS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VYT_POOL_OBJECTS 0
#endif
#endif
#ifndef VYT_POOL_OBJECTS
#define VYT_POOL_OBJECTS 1
#endif

namespace PDF {

namespace {

constexpr size_t Granule = 8;
constexpr size_t ClassCount = ObjectPool::MaxPooledSize / Granule;
// New cells of every size are cut one after the other from blocks of one
// huge page: objects made together stay together, and the kernel maps the
// block at one fault instead of 512. The first block is a small one of plain
// pages, touched only as far as it is used: a run that makes a few objects
// (reading a profile or a one-page file) does not pay for a whole huge page.
constexpr size_t BlockSize = size_t(2) << 20;
constexpr size_t FirstBlockSize = size_t(256) << 10;

struct FreeCell {
    FreeCell* next;
};

// Never freed, so that objects destroyed during static destruction can
// still give their cells back. Per size class, a list of freed cells.
FreeCell** freed = nullptr;
char* blockNext = nullptr;
char* blockEnd = nullptr;

void newFirstBlock() {
    void* mapped = mmap(nullptr, FirstBlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    blockNext = static_cast<char*>(mapped);
    blockEnd = blockNext + FirstBlockSize;
}

void newBlock() {
    if (!blockEnd) {
        newFirstBlock();
        return;
    }
    // Twice the size, so that an aligned block lies inside; the rest is
    // handed back.
    void* mapped = mmap(nullptr, 2 * BlockSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char* start = static_cast<char*>(mapped);
    char* aligned = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(start) + BlockSize - 1) & ~(BlockSize - 1));
    if (aligned > start)
        munmap(start, static_cast<size_t>(aligned - start));
    char* end = aligned + BlockSize;
    if (start + 2 * BlockSize > end)
        munmap(end, static_cast<size_t>(start + 2 * BlockSize - end));
    CommonUtils::HugePages::Advise(aligned, BlockSize);
    blockNext = aligned;
    blockEnd = end;
}

size_t classOf(size_t size) {
    return (size + Granule - 1) / Granule - 1;
}

} // namespace

void* ObjectPool::Allocate(size_t size) {
    if (!VYT_POOL_OBJECTS || size == 0 || size > MaxPooledSize)
        return ::operator new(size);
    if (!freed)
        freed = new FreeCell*[ClassCount]();
    const size_t index = classOf(size);
    if (FreeCell* cell = freed[index]) {
        freed[index] = cell->next;
        return cell;
    }
    const size_t cellSize = (index + 1) * Granule;
    if (static_cast<size_t>(blockEnd - blockNext) < cellSize) {
        // The rest of the old block, smaller than any pooled size and a
        // whole number of granules, becomes a free cell of its own size.
        const size_t rest = static_cast<size_t>(blockEnd - blockNext);
        if (rest > 0) {
            FreeCell* last = reinterpret_cast<FreeCell*>(blockNext);
            last->next = freed[classOf(rest)];
            freed[classOf(rest)] = last;
        }
        newBlock();
    }
    void* cell = blockNext;
    blockNext += cellSize;
    return cell;
}

void ObjectPool::Free(void* pointer, size_t size) noexcept {
    if (!pointer)
        return;
    if (!VYT_POOL_OBJECTS || size == 0 || size > MaxPooledSize) {
        ::operator delete(pointer);
        return;
    }
    const size_t index = classOf(size);
    FreeCell* cell = static_cast<FreeCell*>(pointer);
    cell->next = freed[index];
    freed[index] = cell;
}

} // namespace PDF
