#pragma once

#include <cstddef>

namespace CommonUtils {

// Large buffers filled at once (a file read whole, an image's samples) pay a
// page fault per 4 KB on first touch; the kernel may back them with 2 MB
// pages instead when asked. Only whole huge pages inside the buffer are
// named, so nothing outside it changes.
class HugePages {
public:
    static constexpr size_t Size = size_t(2) << 20;

    // A hint: a kernel that refuses it changes nothing.
    static void Advise(void* data, size_t size);
};

} // namespace CommonUtils
