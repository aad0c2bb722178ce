#pragma once
// The crash signal handler: on SIGSEGV, SIGBUS, SIGILL, SIGFPE or SIGABRT it
// writes a dump (crash/crash_format.h) to a private new file and lets the
// signal's default action end the process. Everything the handler needs is
// prepared here, at install time, so that it makes only async-signal-safe
// calls.

#include <string>

struct TCrashSignalSetup {
  std::string dumpPath;           // created only when it does not exist yet
  const char* logRing = nullptr;  // the log's ring of recent text
  unsigned long logRingSize = 0;
  const volatile unsigned long long* logRingWritten = nullptr;
};

// False when the handlers cannot be set.
bool InstallCrashSignals(const TCrashSignalSetup& setup);
// Gives the calling thread its own alternate signal stack, so a stack
// overflow can still be reported; every engine thread calls it as it starts.
void GiveThreadSignalStack();
