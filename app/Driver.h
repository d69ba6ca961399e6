#pragma once

// Runs one job: options, configuration, script host, per-run folder, log,
// managers, then the job script named by "params.lua_file". True when the run
// ended without an exception (the two input errors included), false after a
// failure, which is logged with its first line on standard error (the whole
// text on standard error while no log exists).
bool mainproc(int argc, char* argv[]);
