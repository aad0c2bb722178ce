// tgdump crash FILE: prints a crash dump with its frames named from the
// module files on disk.

#include <cstdio>

#include "crash/crash_dump.h"
#include "platform/module_symbols.h"
#include "tools/tgdump/tgdump.h"

namespace {

// Handed to FormatCrashDump, which asks it for the name of a module offset. One CModuleSymbols
// serves each query of a run.
class CFileSymbolizer : public ICrashSymbolizer {
 public:
  bool Name(const std::string& module, uint64_t offset, bool isExecutable,
            const std::string& dumpBuildId, TCrashSymbol& symbol) override {
    // Offsets only make sense in the same build, so a differing build id sets moduleChanged and
    // leaves the name fields alone, yet still returns true. Without an id in the dump, or for a
    // module that isn't executable, the lookup goes ahead unchecked.
    if (isExecutable && !dumpBuildId.empty() && symbols_.BuildId(module) != dumpBuildId) {
      symbol.moduleChanged = true;
      return true;
    }
    TModuleSymbol found;
    if (!symbols_.Lookup(module, offset, found)) return false;
    symbol.function = found.function;
    symbol.file = found.file;
    symbol.line = found.line;
    return true;
  }

 private:
  CModuleSymbols symbols_;
};

}  // namespace

int DumpCrash(int argc, char** argv) {
  if (argc != 1) {
    std::fprintf(stderr, "usage: tgdump crash FILE\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(argv[0], bytes)) {
    std::fprintf(stderr, "tgdump: cannot read %s\n", argv[0]);
    return 1;
  }
  TCrashDump dump = ParseCrashDump(bytes.data(), bytes.size());
  CFileSymbolizer symbolizer;
  // Printed before problem is tested, so a damaged dump still shows what was parsed.
  std::fputs(FormatCrashDump(dump, &symbolizer).c_str(), stdout);
  if (!dump.problem.empty()) {
    std::fprintf(stderr, "tgdump: %s: %s\n", argv[0], dump.problem.c_str());
    return 1;
  }
  return 0;
}
