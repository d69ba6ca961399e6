#pragma once

// Runs a program the way the end-to-end tests need it: an argument list (no
// shell), a working folder, standard output and error captured in files.

#include "TestSupport.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ProgramRun {

struct RunResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

using VytTest::ReadFile;

inline void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Starts args[0] (a path, or a name looked up in PATH) in `work`; its output
// goes to files in `captureFolder`. Returns the child's process id (-1 when
// fork fails).
inline pid_t Start(const std::vector<std::string>& args, const std::string& work, const std::string& captureFolder) {
    const std::string outPath = captureFolder + "/stdout.txt";
    const std::string errPath = captureFolder + "/stderr.txt";
    std::vector<char*> argv;
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || chdir(work.c_str()) != 0)
            _exit(126);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Waits for a program Start began. The exit code is 128 + the signal for a
// program killed by one.
inline RunResult Finish(pid_t pid, const std::string& captureFolder) {
    RunResult result;
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid)
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(captureFolder + "/stdout.txt");
    result.err = ReadFile(captureFolder + "/stderr.txt");
    return result;
}

// Runs a program to its end: Start, then Finish.
inline RunResult Run(const std::vector<std::string>& args, const std::string& work, const std::string& captureFolder) {
    return Finish(Start(args, work, captureFolder), captureFolder);
}

} // namespace ProgramRun
