/*
 * Formats each message into a stack buffer and routes it by level: fatal ones go to the handler,
 * others to a memory ring, the debug output or stderr, and the optional file. One mutex guards
 * those outputs and the switching of the file. The fatal path returns before taking it, so a
 * handler may itself write ordinary lines.
 */
#include "engine/log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"

namespace {

std::mutex g_logMutex;
FILE* g_logFile = nullptr;
FatalHandler g_fatalHandler = nullptr;
char g_logRing[kLogRingSize];
volatile unsigned long long g_logRingWritten = 0;

// LogV calls this with g_logMutex held. The count never wraps back to the ring size: with 8192
// bytes, byte 8195 lands at index 3.
void AppendToRing(const char* text, size_t size) {
  unsigned long long written = g_logRingWritten;
  for (size_t i = 0; i < size; ++i) g_logRing[(written + i) % kLogRingSize] = text[i];
  g_logRingWritten = written + size;
}

}  // namespace

const char* LogRing() { return g_logRing; }
const volatile unsigned long long* LogRingWritten() { return &g_logRingWritten; }

void SetLogFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile) fclose(g_logFile);
  g_logFile = path.empty() ? nullptr : fopen(path.c_str(), "a");
}

FatalHandler SetFatalHandler(FatalHandler handler) {
  FatalHandler previous = g_fatalHandler;
  g_fatalHandler = handler;
  return previous;
}

void DefaultFatalHandler(const char* message) {
  // Registrations run before main sets a platform; their errors still end
  // the process with the message.
  if (!HasPlatform()) {
    fprintf(stderr, "Error: %s\n", message);
    exit(1);
  }
  Platform().ShowMessageBox("Error", message, MessageBoxError);
  Platform().ExitProcess(1);
}

void LogV(int level, const char* format, va_list args) {
  char line[kLogLineMax + 2];
  int n = vsnprintf(line, kLogLineMax + 1, format, args);
  // After a formatting error the buffer's content cannot be relied on, so the line becomes empty.
  if (n < 0) line[0] = 0;
  if (level >= LogFatal) {
    (g_fatalHandler ? g_fatalHandler : DefaultFatalHandler)(line);
    return;
  }
  std::lock_guard<std::mutex> lock(g_logMutex);
  // vsnprintf returns the length the whole text would have had, so a cut line needs the clamp:
  // 12000 becomes 10000.
  size_t length = n < 0 ? 0 : size_t(n < kLogLineMax ? n : kLogLineMax);
  AppendToRing(line, length);
  if (length == 0 || line[length - 1] != '\n') AppendToRing("\n", 1);
  if (HasPlatform())
    Platform().DebugOutput(line);
  else
    fprintf(stderr, "%s\n", line);
  if (g_logFile) {
    fputs(line, g_logFile);
    if (n <= 0 || line[n < kLogLineMax ? n - 1 : kLogLineMax - 1] != '\n') fputc('\n', g_logFile);
    fflush(g_logFile);
  }
}

void Log(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  LogV(level, format, args);
  va_end(args);
}
