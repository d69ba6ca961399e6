#pragma once

#include <csignal>

// Reports a hardware fault or an abort (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) and ends the process with exit code 1: "Structured Exception
// <signal>", a stack dump and "Fatal Exception" go to the log when it exists,
// else to standard error; a save's temporary file and the per-run folder are
// removed first.
// The handler runs on a stack of its own, so a stack overflow is reported too.
class FatalSignalHandler {
public:
    static void Install();

private:
    static void filterException(int signal, siginfo_t* info, void* context);
};
