#pragma once
// Starting a helper program without a shell.

#include <string>
#include <vector>

enum TRunResult {
  RunNotStarted,  // missing, not executable, or the start failed
  RunEnded,       // ended within the wait; exitCode holds its status
  RunTimedOut,    // still running at the bound; it runs on and is reaped when it ends
};

// Starts argv[0] with exactly these arguments and waits up to `waitMs`.
TRunResult RunProgram(const std::vector<std::string>& argv, int waitMs, int& exitCode);
// The folder of the running executable, without a trailing '/'; "" when unknown.
std::string ExecutableFolder();
