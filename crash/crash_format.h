#pragma once
// The crash dump file: an 8-byte magic, then sections, each a 32-bit tag, a
// 32-bit payload size and the payload, all little-endian, closed by an end
// section. The signal handler writes it, tgdump reads it.

#include <cstdint>

constexpr char kCrashDumpMagic[8] = {'T', 'G', 'C', 'R', 'A', 'S', 'H', '1'};

enum TCrashSection : uint32_t {
  CrashSectionSignal = 1,     // i32 signal, i32 code, u64 fault address, u64 thread id,
                              // u64 time (seconds since 1970, UTC)
  CrashSectionRegisters = 2,  // u64 values in the order of kCrashRegisterNames
  CrashSectionFrames = 3,     // u64 code addresses, the faulting one first, at most 64
  CrashSectionMaps = 4,       // the text of /proc/self/maps
  CrashSectionBuildId = 5,    // u32 id size, the executable's build id, its path
  CrashSectionLogTail = 6,    // the last log text, at most 8 KiB
  CrashSectionEnd = 0xFFFF,   // empty; a file without it was cut
};

constexpr int kCrashMaxFrames = 64;
constexpr int kCrashLogTailSize = 8192;

// x86-64 registers of the signal context, in section order.
constexpr int kCrashRegisterCount = 18;
constexpr const char* kCrashRegisterNames[kCrashRegisterCount] = {
    "rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp", "r8",
    "r9",  "r10", "r11", "r12", "r13", "r14", "r15", "rip", "eflags"};

// The fresh dump's name in the per-user folder.
constexpr const char* kCrashDumpName = "_exception.dmp";
