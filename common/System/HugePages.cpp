/*
 * Asks the kernel for huge pages over the whole 2 MB blocks that lie within a buffer.
 */
#include "HugePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace CommonUtils {

void HugePages::Advise(void* data, size_t size) {
    const uintptr_t start = reinterpret_cast<uintptr_t>(data);
    const uintptr_t begin = (start + Size - 1) & ~(uintptr_t(Size) - 1);
    const uintptr_t end = (start + size) & ~(uintptr_t(Size) - 1);
    // Rounding inward can put end below begin for a small buffer, and the unsigned length would
    // wrap.
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace CommonUtils
