/*
 * Reads three independent traits of the machine: processor signature and feature bits from CPUID
 * leaf 1, four bytes of a file system id, and the stored machine id text. Failure comes back as
 * false or an empty string.
 */
#include "platform/machine_parts.h"

#include <sys/vfs.h>

#include <cstring>
#include <fstream>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

bool CpuIdLeaf1(uint32_t& eax, uint32_t& edx) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned a, b, c, d;
  if (__get_cpuid_max(0, nullptr) < 1) return false;
  if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
  eax = a;
  edx = d;
  return true;
#else
  (void)eax;
  (void)edx;
  return false;
#endif
}

bool CurrentVolumeId(uint8_t id[4]) {
  struct statfs info;
  if (statfs(".", &info) != 0) return false;
  static_assert(sizeof info.f_fsid >= 4);
  memcpy(id, &info.f_fsid, 4);
  return true;
}

std::string MachineIdText() {
  // The first file with a non-empty first line wins; a missing or blank one falls through to the
  // next.
  for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::ifstream in(path);
    std::string line;
    if (in && std::getline(in, line)) {
      while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
      if (!line.empty()) return line;
    }
  }
  return "";
}
