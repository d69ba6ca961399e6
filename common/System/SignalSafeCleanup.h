#pragma once

#include <csignal>
#include <string>

namespace CommonUtils {

// Files and folders that must not outlive a run that a signal ends: a save's
// temporary file, the per-run folder. The owners add a path while it exists
// and take it out when they are done with it; a signal handler removes
// whatever is listed then, with async-signal-safe calls only.
class SignalSafeCleanup {
public:
    // Lists the path (made absolute against the working folder of now); a
    // folder is removed with all it holds. Returns the slot to give back to
    // Remove, or -1 when the list is full (the path then is not covered).
    static int Add(const std::string& path, bool folder) noexcept;
    // Takes the slot's path off the list; -1 does nothing.
    static void Remove(int slot) noexcept;
    // Removes every listed file and folder. Async-signal-safe: it allocates
    // nothing and takes no lock.
    static void Run() noexcept;

    // While it lives, the signals that stop a run (SIGTERM, SIGINT, SIGHUP)
    // wait: a file made and listed within it is never left unlisted.
    class Deferral {
    public:
        Deferral() noexcept;
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;

    private:
        sigset_t m_previous;
    };
};

} // namespace CommonUtils
