#pragma once
// The process-wide log. Level 0 is information, 1 a warning: both go to the
// debug output and to the log file. Level 2 is fatal: the message is shown in
// an error box titled "Error" and the process ends with exit code 1.

#include <cstdarg>
#include <cstddef>
#include <string>

enum TLogLevel { LogInfo = 0, LogWarning = 1, LogFatal = 2 };

void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void LogV(int level, const char* format, va_list args);

// Longest line written, in characters; longer lines are cut.
constexpr int kLogLineMax = 10000;

// Level 0 and 1 lines are appended to this file too ("" closes it).
void SetLogFile(const std::string& path);

// The last log text, kept in a ring for crash dumps: `LogRingWritten` bytes
// have gone through the ring so far; byte n sits at n % kLogRingSize.
constexpr size_t kLogRingSize = 8192;
const char* LogRing();
const volatile unsigned long long* LogRingWritten();

// What a fatal error does. The default shows the box and ends the process;
// script threads and tests install their own. A handler that returns lets
// the caller carry on as the fatal path of each operation describes.
using FatalHandler = void (*)(const char* message);
FatalHandler SetFatalHandler(FatalHandler handler);  // nullptr: the default
void DefaultFatalHandler(const char* message);
