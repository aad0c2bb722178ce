/*
 * Starts a helper program directly, polls for its end up to a time bound, and finds the folder of
 * the running executable. The child gets this process's environment. Its exit status is collected
 * by the polling loop or, after a timeout, by a detached thread.
 */
#include "platform/process_run.h"

#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

TRunResult RunProgram(const std::vector<std::string>& argv, int waitMs, int& exitCode) {
  exitCode = -1;
  if (argv.empty() || access(argv[0].c_str(), X_OK) != 0) return RunNotStarted;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // posix_spawn finds the end of the argument list by this null.
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0].c_str(), nullptr, nullptr, args.data(), environ) != 0)
    return RunNotStarted;
  struct timespec start, now;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      // A normal exit gives its own code, 0 to 255; death by a signal gives 128 plus its number,
      // so signal 9 reads as 137.
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      return RunEnded;
    }
    if (done < 0 && errno != EINTR) return RunEnded;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long elapsed = (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
    if (elapsed >= waitMs) {
      // Left running, but its status is collected when it ends, so that no
      // zombie stays behind for the rest of the game.
      std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
      }).detach();
      return RunTimedOut;
    }
    struct timespec step = {0, 10 * 1000 * 1000};
    nanosleep(&step, nullptr);
  }
}

std::string ExecutableFolder() {
  char path[4096];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the length has to come from n.
  std::string folder(path, size_t(n));
  size_t slash = folder.rfind('/');
  return slash == std::string::npos ? "" : folder.substr(0, slash);
}
