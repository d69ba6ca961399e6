#include "common/System/SignalSafeCleanup.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits.h>

namespace CommonUtils {

namespace {

// One save at a time writes a temporary file; a few more cover nested
// writes and the per-run folders.
const int SlotCount = 16;
// Folders below the per-run folder are shallow; deeper ones are left.
const int MaxDepth = 16;

struct Slot {
    std::atomic<char*> path{nullptr};
    std::atomic<bool> folder{false};
};

Slot slots[SlotCount];

// Removes the entry `name` of the folder `parent`, a folder with what it
// holds. Entries are read with the system call itself: the library's folder
// reading allocates.
void removeEntry(int parent, const char* name, int depth) {
    if (::unlinkat(parent, name, 0) == 0 || (errno != EISDIR && errno != EPERM))
        return;
    if (depth >= MaxDepth)
        return;
    const int folder = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    alignas(8) char buffer[2048];
    // Removing entries while reading may skip some: read again from the
    // start until a pass finds nothing left to remove.
    for (int pass = 0; pass < 64; ++pass) {
        bool removedAny = false;
        ::lseek(folder, 0, SEEK_SET);
        for (;;) {
            const long count = ::syscall(SYS_getdents64, folder, buffer, sizeof buffer);
            if (count <= 0)
                break;
            for (long at = 0; at < count;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
                at += entry->d_reclen;
                const char* child = entry->d_name;
                if (std::strcmp(child, ".") == 0 || std::strcmp(child, "..") == 0)
                    continue;
                removeEntry(folder, child, depth + 1);
                removedAny = true;
            }
        }
        if (!removedAny)
            break;
    }
    ::close(folder);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

} // namespace

int SignalSafeCleanup::Add(const std::string& path, bool folder) noexcept {
    if (path.empty())
        return -1;
    char* copy = nullptr;
    if (path[0] == '/') {
        copy = ::strdup(path.c_str());
    } else {
        char* absolute = ::realpath(".", nullptr);
        if (!absolute)
            return -1;
        const size_t base = std::strlen(absolute);
        copy = static_cast<char*>(std::malloc(base + 1 + path.size() + 1));
        if (copy) {
            std::memcpy(copy, absolute, base);
            copy[base] = '/';
            std::memcpy(copy + base + 1, path.c_str(), path.size() + 1);
        }
        std::free(absolute);
    }
    if (!copy)
        return -1;
    for (int i = 0; i < SlotCount; ++i) {
        char* empty = nullptr;
        // The kind is set first: a handler that sees the path sees its kind.
        if (slots[i].path.load() != nullptr)
            continue;
        slots[i].folder.store(folder);
        if (slots[i].path.compare_exchange_strong(empty, copy))
            return i;
    }
    std::free(copy);
    return -1;
}

void SignalSafeCleanup::Remove(int slot) noexcept {
    if (slot < 0 || slot >= SlotCount)
        return;
    std::free(slots[slot].path.exchange(nullptr));
}

SignalSafeCleanup::Deferral::Deferral() noexcept {
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGHUP);
    // Fault signals sent from outside (kill -SEGV) are held too: their
    // handler cleans up as well, and must find what was just created.
    sigaddset(&stops, SIGSEGV);
    sigaddset(&stops, SIGBUS);
    sigaddset(&stops, SIGFPE);
    sigaddset(&stops, SIGILL);
    sigaddset(&stops, SIGABRT);
    pthread_sigmask(SIG_BLOCK, &stops, &m_previous);
}

SignalSafeCleanup::Deferral::~Deferral() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

void SignalSafeCleanup::Run() noexcept {
    const int savedErrno = errno;
    for (Slot& slot : slots) {
        const char* path = slot.path.load();
        if (!path)
            continue;
        if (slot.folder.load())
            removeEntry(AT_FDCWD, path, 0);
        else
            ::unlink(path);
    }
    errno = savedErrno;
}

} // namespace CommonUtils
