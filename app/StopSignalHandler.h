#pragma once

// Ends the run when it is asked to stop (SIGTERM, SIGINT, SIGHUP): the save's
// temporary file and the per-run folder are removed, a line naming the
// signal goes to standard error, and the process exits with 128 + the
// signal's number. Batch schedulers stop jobs this way. A signal that the
// process was started ignoring (nohup) stays ignored.
class StopSignalHandler {
public:
    static void Install();

private:
    static void stop(int signal);
};
