#pragma once
// Names code addresses from module files on disk (ELF symbols and, with
// debug information, source lines), for reading crash dumps.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct TModuleSymbol {
  std::string function;  // demangled; "" when unknown
  std::string file;      // "" without debug information
  int line = 0;
};

class CModuleSymbols {
 public:
  CModuleSymbols();
  ~CModuleSymbols();
  CModuleSymbols(const CModuleSymbols&) = delete;
  CModuleSymbols& operator=(const CModuleSymbols&) = delete;

  // The symbol at `offset` from the module's load address; false when the
  // file cannot be read.
  bool Lookup(const std::string& modulePath, uint64_t offset, TModuleSymbol& symbol);
  // The file's build id in lower-case hex; "" when it has none.
  std::string BuildId(const std::string& modulePath);

 private:
  struct TModule;
  TModule* Open(const std::string& modulePath);
  std::map<std::string, std::unique_ptr<TModule>> modules_;
};
