/*
 * Writes a binary dump when the process gets a fatal signal, then lets the signal end it.
 * InstallCrashSignals gathers beforehand what the handler needs, such as the path, build id and
 * log ring pointers, into globals, because a crashed process can't rely on the heap or on locks.
 * The handler then writes tagged sections straight to a file descriptor: signal, registers,
 * frames, memory maps, build id, log tail and an end mark. Alternate stacks belong to single
 * threads, so each thread that wants one calls GiveThreadSignalStack itself.
 */
#include "platform/crash_signals.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "crash/crash_format.h"

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
// The handler runs on this stack, so an overflow of the normal one can still be dumped. The frame
// arrays and the 4096-byte block for the maps have to fit in it along with the unwinder.
constexpr size_t kAltStackSize = 64 * 1024;

char g_dumpPath[4096];
const char* g_logRing = nullptr;
unsigned long g_logRingSize = 0;
// Counts all bytes ever written to the ring, not a position in it; WriteDump takes the remainder
// by the ring size.
const volatile unsigned long long* g_logRingWritten = nullptr;
uint8_t g_buildId[64];
uint32_t g_buildIdSize = 0;
char g_exePath[1024];
uint32_t g_exePathSize = 0;
bool g_installed = false;

struct TUnwindState {
  // The 16 spare entries leave room for the handler's own frames, which WriteDump drops when it
  // finds the faulting one.
  uintptr_t addresses[kCrashMaxFrames + 16];
  int count = 0;
};

_Unwind_Reason_Code CollectFrame(struct _Unwind_Context* context, void* arg) {
  TUnwindState* state = static_cast<TUnwindState*>(arg);
  // A full array ends the walk, which also bounds it on a damaged stack that loops.
  if (state->count >= int(sizeof state->addresses / sizeof state->addresses[0]))
    return _URC_END_OF_STACK;
  int beforeInstruction = 0;
  state->addresses[state->count++] = _Unwind_GetIPInfo(context, &beforeInstruction);
  return _URC_NO_REASON;
}

// Writes all of [data, data + size); false on an error.
bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    size -= size_t(n);
  }
  return true;
}

// Byte by byte, so the dump is little-endian on any host: 0x11223344 is stored as 44 33 22 11.
void PutLe32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void PutLe64(uint8_t* p, uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Each section is a 4-byte tag, a 4-byte payload size and the payload.
void WriteSection(int fd, uint32_t tag, const void* payload, uint32_t size) {
  uint8_t head[8];
  PutLe32(head, tag);
  PutLe32(head + 4, size);
  WriteAll(fd, head, 8);
  if (size) WriteAll(fd, payload, size);
}

// /proc/self/maps as it is now; its size is patched in afterwards.
void WriteMapsSection(int fd) {
  // The length of a /proc file is known only after reading it, so a zero size goes out first and
  // the bytes are counted as they are copied.
  off_t start = lseek(fd, 0, SEEK_CUR);
  uint8_t head[8];
  PutLe32(head, CrashSectionMaps);
  PutLe32(head + 4, 0);
  WriteAll(fd, head, 8);
  uint32_t total = 0;
  int maps = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (maps >= 0) {
    char block[4096];
    for (;;) {
      ssize_t n = read(maps, block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      if (!WriteAll(fd, block, size_t(n))) break;
      total += uint32_t(n);
    }
    close(maps);
  }
  PutLe32(head + 4, total);
  // The size field lies 4 bytes into the section. pwrite leaves the file offset at the end, where
  // the next section continues.
  pwrite(fd, head + 4, 4, start + 4);
}

void WriteDump(int fd, int signal, siginfo_t* info, ucontext_t* context) {
  WriteAll(fd, kCrashDumpMagic, sizeof kCrashDumpMagic);

  uint8_t head[32];
  struct timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  PutLe32(head, uint32_t(signal));
  PutLe32(head + 4, uint32_t(info ? info->si_code : 0));
  PutLe64(head + 8, info ? uint64_t(uintptr_t(info->si_addr)) : 0);
  PutLe64(head + 16, uint64_t(syscall(SYS_gettid)));
  PutLe64(head + 24, uint64_t(now.tv_sec));
  WriteSection(fd, CrashSectionSignal, head, sizeof head);

  uint64_t pc = 0;
#if defined(__x86_64__)
  if (context) {
    static constexpr int kOrder[kCrashRegisterCount] = {
        REG_RAX, REG_RBX, REG_RCX, REG_RDX, REG_RSI, REG_RDI, REG_RBP, REG_RSP, REG_R8,
        REG_R9,  REG_R10, REG_R11, REG_R12, REG_R13, REG_R14, REG_R15, REG_RIP, REG_EFL};
    uint8_t regs[8 * kCrashRegisterCount];
    for (int i = 0; i < kCrashRegisterCount; ++i)
      PutLe64(regs + 8 * i, uint64_t(context->uc_mcontext.gregs[kOrder[i]]));
    WriteSection(fd, CrashSectionRegisters, regs, sizeof regs);
    pc = uint64_t(context->uc_mcontext.gregs[REG_RIP]);
  }
#else
  (void)context;
#endif

  // The unwinder starts in this handler; the faulting instruction's frame
  // comes after the signal frame.
  TUnwindState state;
  _Unwind_Backtrace(CollectFrame, &state);
  int first = 0;
  // With the addresses {handler, trampoline, pc, caller} first becomes 2, and the dump begins at
  // the faulting instruction. Without a match it stays 0.
  for (int i = 0; i < state.count; ++i)
    if (pc && state.addresses[i] == pc) {
      first = i;
      break;
    }
  uint8_t frames[8 * kCrashMaxFrames];
  int frameCount = 0;
  // If the unwinder never reached pc, it is put in front of whatever was collected, so the top
  // frame is still the faulting one. Where pc is 0, the list is kept from the handler on.
  if (pc && (state.count == 0 || state.addresses[first] != pc)) PutLe64(frames, pc), frameCount = 1;
  for (int i = first; i < state.count && frameCount < kCrashMaxFrames; ++i)
    if (state.addresses[i] != 0) PutLe64(frames + 8 * frameCount++, state.addresses[i]);
  WriteSection(fd, CrashSectionFrames, frames, uint32_t(8 * frameCount));

  WriteMapsSection(fd);

  uint8_t idHead[4];
  PutLe32(idHead, g_buildIdSize);
  uint8_t head8[8];
  PutLe32(head8, CrashSectionBuildId);
  // The payload is the id's length, the id and the path, written in pieces without a joining
  // buffer. A 20-byte id and a 30-byte path give 54; the path has no terminator and takes what
  // remains after the id.
  PutLe32(head8 + 4, 4 + g_buildIdSize + g_exePathSize);
  WriteAll(fd, head8, 8);
  WriteAll(fd, idHead, 4);
  WriteAll(fd, g_buildId, g_buildIdSize);
  WriteAll(fd, g_exePath, g_exePathSize);

  // The ring in order, oldest byte first.
  unsigned long long written = g_logRingWritten ? *g_logRingWritten : 0;
  unsigned long size = written < g_logRingSize ? (unsigned long)written : g_logRingSize;
  if (size > unsigned(kCrashLogTailSize)) size = kCrashLogTailSize;
  PutLe32(head8, CrashSectionLogTail);
  PutLe32(head8 + 4, uint32_t(size));
  WriteAll(fd, head8, 8);
  if (g_logRing && size) {
    // For a ring of 100 bytes with 250 written and no shorter tail limit, size is 100 and begin is
    // 50: bytes 50 to 99 go first, then 0 to 49. An empty ring has size 0 and never gets to this
    // modulo.
    unsigned long begin = (unsigned long)((written - size) % g_logRingSize);
    unsigned long firstPart = g_logRingSize - begin < size ? g_logRingSize - begin : size;
    WriteAll(fd, g_logRing + begin, firstPart);
    WriteAll(fd, g_logRing, size - firstPart);
  }

  WriteSection(fd, CrashSectionEnd, nullptr, 0);
}

void CrashSignalHandler(int signal, siginfo_t* info, void* context) {
  int savedErrno = errno;
  // O_EXCL keeps an existing dump: if another thread crashes too, or the path is already taken,
  // nothing is written over it.
  int fd = open(g_dumpPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    WriteDump(fd, signal, info, static_cast<ucontext_t*>(context));
    close(fd);
  }
  errno = savedErrno;
  // The handler was reset on entry: the signal, raised again, is delivered
  // with its default action once the handler returns (a faulting
  // instruction also faults again).
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

// Notes are a header, a name and a descriptor, the last two padded to 4 bytes. With a 12-byte
// header, the name "GNU" and its zero (4) and a 20-byte id, the next note starts 36 bytes on. Both
// returns give 1, which stops the iteration before any shared library could supply its id instead.
int FindBuildId(struct dl_phdr_info* info, size_t, void*) {
  // The first object reported is the executable.
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_NOTE) continue;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
    const uint8_t* end = p + ph.p_memsz;
    while (p + sizeof(ElfW(Nhdr)) <= end) {
      const ElfW(Nhdr)* note = reinterpret_cast<const ElfW(Nhdr)*>(p);
      const uint8_t* name = p + sizeof(ElfW(Nhdr));
      const uint8_t* desc = name + ((note->n_namesz + 3) & ~3u);
      if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && memcmp(name, "GNU", 4) == 0 &&
          note->n_descsz <= sizeof g_buildId && desc + note->n_descsz <= end) {
        memcpy(g_buildId, desc, note->n_descsz);
        g_buildIdSize = note->n_descsz;
        return 1;
      }
      p = desc + ((note->n_descsz + 3) & ~3u);
    }
  }
  return 1;
}

}  // namespace

// The calling thread's alternate stack, freed as the thread ends.
struct TThreadAltStack {
  void* memory = nullptr;
  ~TThreadAltStack() {
    if (!memory) return;
    stack_t off = {};
    off.ss_flags = SS_DISABLE;
    // The kernel must let go of the stack before its memory is freed, or a later signal on this
    // thread would run on freed memory.
    sigaltstack(&off, nullptr);
    free(memory);
  }
};
thread_local TThreadAltStack t_altStack;

void GiveThreadSignalStack() {
  stack_t current = {};
  // A stack that is already enabled is kept, so repeated calls allocate nothing.
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;
  void* memory = malloc(kAltStackSize);
  if (!memory) return;
  stack_t stack = {};
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  if (sigaltstack(&stack, nullptr) != 0) {
    free(memory);
    return;
  }
  t_altStack.memory = memory;
}

// May be called again to change the path or the ring; the build id and executable path are
// gathered once. Only the ring's pointers are kept, so the ring and its counter must outlive the
// handlers. A path of 4096 bytes or more is refused, since the terminator must fit.
bool InstallCrashSignals(const TCrashSignalSetup& setup) {
  if (setup.dumpPath.size() >= sizeof g_dumpPath) return false;
  memcpy(g_dumpPath, setup.dumpPath.c_str(), setup.dumpPath.size() + 1);
  g_logRing = setup.logRing;
  g_logRingSize = setup.logRingSize;
  g_logRingWritten = setup.logRingWritten;
  if (!g_installed) {
    dl_iterate_phdr(FindBuildId, nullptr);
    ssize_t n = readlink("/proc/self/exe", g_exePath, sizeof g_exePath);
    g_exePathSize = n > 0 ? uint32_t(n) : 0;
    // The unwinder loads and sets up its tables on first use: not in the
    // handler.
    TUnwindState warm;
    _Unwind_Backtrace(CollectFrame, &warm);
  }
  GiveThreadSignalStack();
  struct sigaction action = {};
  action.sa_sigaction = CrashSignalHandler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  bool ok = true;
  // The call stands before "&& ok", so one failure doesn't keep the remaining signals from being
  // set up.
  for (int signal : kSignals) ok = sigaction(signal, &action, nullptr) == 0 && ok;
  g_installed = true;
  return ok;
}
