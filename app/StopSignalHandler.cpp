#include "app/StopSignalHandler.h"

#include "common/System/SignalSafeCleanup.h"

#include <csignal>
#include <cstring>
#include <unistd.h>

namespace {

const int StopSignals[] = {SIGTERM, SIGINT, SIGHUP};

const char* signalName(int signal) {
    switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "signal";
    }
}

void writeToStandardError(const char* text) {
    size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0)
            return;
        text += written;
        left -= static_cast<size_t>(written);
    }
}

} // namespace

void StopSignalHandler::Install() {
    struct sigaction action {};
    action.sa_handler = &StopSignalHandler::stop;
    // One stop at a time: the others wait while the first cleans up.
    sigemptyset(&action.sa_mask);
    for (int signal : StopSignals)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_ONSTACK;
    for (int signal : StopSignals) {
        // A signal the starter ignores stays ignored (nohup, background
        // jobs of a shell).
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
}

void StopSignalHandler::stop(int signal) {
    // Only async-signal-safe calls: the run may be stopped anywhere, inside
    // the allocator or the log included.
    CommonUtils::SignalSafeCleanup::Run();
    writeToStandardError("Stopped by ");
    writeToStandardError(signalName(signal));
    writeToStandardError("\n");
    _exit(128 + signal);
}
