/*
 * Holds a descriptor open for the pin's lifetime and builds from it a path, such as
 * /proc/self/fd/7 for descriptor 7, that is valid only inside this process.
 */
#include "pdf/BaseTypes/PinnedFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace PDF {

PinnedFile::PinnedFile(int descriptor)
    : m_descriptor(descriptor), m_readPath("/proc/self/fd/" + std::to_string(descriptor)) {}

PinnedFile::~PinnedFile() {
    ::close(m_descriptor);
}

std::shared_ptr<PinnedFile> PinnedFile::Open(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return nullptr;
    // The pin owns the descriptor from here on, so the early return below closes it through the
    // destructor.
    std::shared_ptr<PinnedFile> pinned(new PinnedFile(descriptor));
    // The descriptor's name must open the same file anew.
    const int check = ::open(pinned->m_readPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (check < 0)
        return nullptr;
    ::close(check);
    return pinned;
}

} // namespace PDF
