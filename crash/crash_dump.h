#pragma once
// Reading a crash dump (crash/crash_format.h) and printing it for people.

#include <cstdint>
#include <string>
#include <vector>

struct TCrashMapping {
  uint64_t start = 0, end = 0, fileOffset = 0;
  std::string path;  // "" for anonymous memory
};

struct TCrashDump {
  bool haveSignal = false;
  int signal = 0, code = 0;
  uint64_t faultAddress = 0, threadId = 0, time = 0;
  std::vector<uint64_t> registers;  // kCrashRegisterNames order; empty when absent
  std::vector<uint64_t> frames;
  std::string maps;
  std::string buildId;  // lower-case hex
  std::string executable;
  std::string logTail;
  bool complete = false;  // the end section was reached
  std::string problem;    // why reading stopped early; "" when it did not
};

// Reads what it can; `problem` says what was broken or cut.
TCrashDump ParseCrashDump(const uint8_t* data, size_t size);

// "SIGSEGV" and the like; "signal N" for others.
std::string CrashSignalName(int signal);

// The lines of /proc/self/maps that name a range.
std::vector<TCrashMapping> ParseCrashMaps(const std::string& maps);

// Names a code address found in a module: `offset` is counted from the
// module's load address. Returns false when the module file is unreadable.
struct TCrashSymbol {
  std::string function, file;
  int line = 0;
  bool moduleChanged = false;  // the file on disk has another build id
};
class ICrashSymbolizer {
 public:
  virtual ~ICrashSymbolizer() = default;
  virtual bool Name(const std::string& module, uint64_t offset, bool isExecutable,
                    const std::string& dumpBuildId, TCrashSymbol& symbol) = 0;
};

// Text from a dump made printable: control characters (ASCII and C1, tab
// and, when kept, line feeds aside) and bytes of no valid UTF-8 sequence
// become "\xNN", so a crafted dump cannot drive the terminal.
std::string EscapeControls(const std::string& text, bool keepNewlines);

// The report tgdump prints: signal, address, registers, one line per frame
// "#N 0xADDR MODULE+0xOFFSET FUNCTION", then the log tail, all escaped. Without a
// symbolizer frames carry no function names.
std::string FormatCrashDump(const TCrashDump& dump, ICrashSymbolizer* symbolizer);
