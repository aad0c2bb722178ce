/*
 * Turns a module path and an offset into a function name, source file and line, and reads the
 * module's build id, through elfutils. Lookup and BuildId both go through Open, which starts one
 * libdwfl session per path and keeps it in modules_, so later calls for that path reuse it. The
 * kept sessions end with the CModuleSymbols object.
 */
#include "platform/module_symbols.h"

#include <cxxabi.h>
#include <elfutils/libdwfl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

struct CModuleSymbols::TModule {
  Dwfl* dwfl = nullptr;
  Dwfl_Module* module = nullptr;
  Dwarf_Addr low = 0;
  int fd = -1;  // ours: the library reads through it until the end
  ~TModule() {
    // The session ends first, because it may still read through the descriptor.
    if (dwfl) dwfl_end(dwfl);
    if (fd >= 0) close(fd);
  }
};

namespace {

const Dwfl_Callbacks kCallbacks = {
    dwfl_build_id_find_elf,
    dwfl_standard_find_debuginfo,
    dwfl_offline_section_address,
    nullptr,
};

std::string Demangle(const char* name) {
  int status = 0;
  char* plain = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  // A name that is not mangled, such as main, fails to demangle and is returned unchanged.
  if (status != 0 || !plain) return name;
  std::string out = plain;
  free(plain);
  return out;
}

}  // namespace

// Defined here because destroying modules_ needs the complete TModule.
CModuleSymbols::CModuleSymbols() = default;
CModuleSymbols::~CModuleSymbols() = default;

CModuleSymbols::TModule* CModuleSymbols::Open(const std::string& path) {
  auto found = modules_.find(path);
  if (found != modules_.end()) return found->second.get();
  auto module = std::make_unique<TModule>();
  // Module paths come from a crash dump, which may be crafted: only a
  // regular file is read, and opening never waits (a FIFO would).
  module->fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  struct stat info;
  if (module->fd >= 0 && (fstat(module->fd, &info) != 0 || !S_ISREG(info.st_mode))) {
    close(module->fd);
    module->fd = -1;
  }
  if (module->fd >= 0) module->dwfl = dwfl_begin(&kCallbacks);
  if (module->dwfl) {
    module->module = dwfl_report_offline(module->dwfl, path.c_str(), path.c_str(), module->fd);
    // Completes the set of reported modules, which libdwfl needs before it is queried.
    dwfl_report_end(module->dwfl, nullptr, nullptr);
    if (module->module)
      dwfl_module_info(module->module, nullptr, &module->low, nullptr, nullptr, nullptr, nullptr,
                       nullptr);
  }
  TModule* result = module->module ? module.get() : nullptr;
  modules_[path] = std::move(module);
  return result;
}

bool CModuleSymbols::Lookup(const std::string& path, uint64_t offset, TModuleSymbol& symbol) {
  // A name or line that is not found keeps this default, and the result is still true.
  symbol = TModuleSymbol();
  TModule* m = Open(path);
  if (!m) return false;
  // The offset counts from the module's start: with low 0x10000, offset 0x1234 becomes 0x11234.
  Dwarf_Addr address = m->low + offset;
  if (const char* name = dwfl_module_addrname(m->module, address)) symbol.function = Demangle(name);
  if (Dwfl_Line* line = dwfl_module_getsrc(m->module, address)) {
    int lineNumber = 0;
    if (const char* file = dwfl_lineinfo(line, nullptr, &lineNumber, nullptr, nullptr, nullptr)) {
      symbol.file = file;
      symbol.line = lineNumber;
    }
  }
  return true;
}

std::string CModuleSymbols::BuildId(const std::string& path) {
  TModule* m = Open(path);
  if (!m) return "";
  const unsigned char* bits = nullptr;
  GElf_Addr vaddr = 0;
  int size = dwfl_module_build_id(m->module, &bits, &vaddr);
  std::string hex;
  static const char kDigits[] = "0123456789abcdef";
  // High half first, so byte 0x4f gives "4f"; a size of zero or less leaves the text empty.
  for (int i = 0; i < size; ++i) {
    hex.push_back(kDigits[bits[i] >> 4]);
    hex.push_back(kDigits[bits[i] & 15]);
  }
  return hex;
}
