#include "app/Driver.h"
#include "app/FatalSignalHandler.h"
#include "app/StopSignalHandler.h"
#include "common/Log/Log.h"

#include <malloc.h>

namespace {

// Page renderings allocate buffers of tens of megabytes again and again (a
// bitmap and its samples per plate or page). By default glibc maps each
// such buffer afresh and unmaps it when freed, so every rendering pays for
// zeroing and faulting in all its pages once more; that was most of the time
// of colour collection. Buffers up to 32 MB (the largest threshold glibc
// accepts; a 288 dpi CMYK letter page is 31 MB) come from the heap instead,
// and up to 256 MB of freed memory at its top is kept for the next one. The
// peak stays what the largest rendering needs.
void keepFreedPageBuffers() {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

} // namespace

int main(int argc, char* argv[]) {
    keepFreedPageBuffers();
    FatalSignalHandler::Install();
    StopSignalHandler::Install();
    bool succeeded = mainproc(argc, argv);
    CommonUtils::Log::Shutdown();
    return succeeded ? 0 : 1;
}
