// Reads arbitrary bytes as a crash dump and prints the report without
// naming symbols: nothing may read past the input, and a file without its
// end section must be reported as cut.
#include <cstdint>
#include <cstdlib>

#include "crash/crash_dump.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TCrashDump dump = ParseCrashDump(data, size);
  if (!dump.complete && dump.problem.empty()) abort();
  std::string report = FormatCrashDump(dump, nullptr);
  (void)report;
  return 0;
}
