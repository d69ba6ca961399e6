#pragma once

#include <cstddef>

namespace PDF {

// Memory for PDF objects. A large file keeps millions of small values and
// operations alive at once, all made and freed in one thread; carving them
// from shared blocks by size, without a per-allocation header and rounding,
// saves a tenth of their memory and most of the allocator's time. Freed
// cells are reused for objects of the same size and never handed back to
// the system, as suits a process that runs one job. Not guarded by a lock:
// the PDF layer is single-threaded, as is its live-object record.
class ObjectPool {
public:
    // Sizes above this, and over-aligned types, go to the standard allocator.
    static constexpr size_t MaxPooledSize = 256;

    static void* Allocate(size_t size);
    // The size must be the one given to Allocate.
    static void Free(void* pointer, size_t size) noexcept;
};

} // namespace PDF
