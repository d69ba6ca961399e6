#include "app/FatalSignalHandler.h"

#include "common/Log/Log.h"
#include "common/System/SignalSafeCleanup.h"
#include "common/System/SystemService.h"

#include <boost/stacktrace.hpp>

#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Frames shown at most: an overflowed stack is deep.
const std::size_t MaxDumpFrames = 64;

const char* signalName(int signal) {
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    default: return "unknown signal";
    }
}

void writeToStandardError(const std::string& line) {
    std::string text = line + "\n";
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        if (written <= 0)
            return;
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// A report line goes to the log while it exists, else to standard error.
void report(bool toLog, const char* function, const std::string& line) {
    if (toLog) {
        try {
            CommonUtils::Log::Error(__FILE__, __LINE__, function, "%s", line.c_str());
            return;
        } catch (...) {
        }
    }
    writeToStandardError(line);
}

void dumpStack(bool toLog) {
    boost::stacktrace::stacktrace trace(0, MaxDumpFrames);
    for (std::size_t i = 0; i < trace.size(); ++i) {
        std::string line = std::to_string(i) + "# " + boost::stacktrace::to_string(trace[i]);
        if (toLog) {
            try {
                CommonUtils::Log::Message("%s", line.c_str());
                continue;
            } catch (...) {
            }
        }
        writeToStandardError(line);
    }
}

} // namespace

void FatalSignalHandler::Install() {
    // The handler's own stack; it must hold the stack dump's work.
    static char alternateStack[1 << 20];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = &FatalSignalHandler::filterException;
    sigemptyset(&action.sa_mask);
    // SA_NODEFER: a fault inside the handler comes back to it (and ends the
    // process at once) instead of killing it with the signal.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_NODEFER;
    for (int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
}

void FatalSignalHandler::filterException(int signal, siginfo_t*, void*) {
    // Nothing after a fault is safe; this is a best effort. A second fault
    // while reporting ends the process without more words.
    static volatile sig_atomic_t entered = 0;
    if (entered)
        _exit(1);
    entered = 1;

    // First what needs no allocation: a save's temporary file and the
    // per-run folder go even if the report below faults.
    CommonUtils::SignalSafeCleanup::Run();
    bool toLog = CommonUtils::Log::IsInitialized();
    report(toLog, "filterException", std::string("Structured Exception ") + signalName(signal));
    dumpStack(toLog);
    report(toLog, "main", "Fatal Exception");
    CommonUtils::SystemService::CleanMyTmpDirectory(true);
    _exit(1);
}
