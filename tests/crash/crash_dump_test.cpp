// Crashes in child processes leave a dump the reader understands; the dump
// format read from fixed bytes; tgdump's exit code on a cut file.

#include "crash/crash_dump.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "crash/crash_format.h"
#include "crash/crash_report.h"
#include "engine/log.h"
#include "platform/crash_signals.h"
#include "platform/module_symbols.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace {

// Kept out of line so that it has its own frame for the report to name, and exempt from the
// undefined-behaviour sanitizer so that the store reaches the processor and raises SIGSEGV.
[[gnu::noinline, gnu::no_sanitize("undefined")]] void FaultOnNullStore() {
  // Both the pointer and its target are volatile, so the compiler can neither see the null nor
  // drop the store.
  volatile int* volatile target = nullptr;
  *target = 7;
}

// Volatile, so the compiler cannot assume the recursion below has no end.
volatile bool g_deeper = true;

// Each call takes over 4 KiB, so a stack of 8 MiB is gone in about 2000 calls. Adding block[0]
// after the call keeps it from becoming a loop that uses no stack.
[[gnu::noinline]] int OverflowTheStack(int depth) {
  volatile char block[4096];
  block[0] = char(depth);
  return g_deeper ? OverflowTheStack(depth + 1) + block[0] : 0;
}

[[gnu::noinline]] void FaultOffTheMainThread() {
  std::thread worker([] {
    // An alternate signal stack belongs to one thread, so the worker needs its own before it
    // faults.
    GiveThreadSignalStack();
    FaultOnNullStore();
  });
  worker.join();
}

[[gnu::noinline]] void AbortOnPurpose() { abort(); }

struct TChildCrash {
  const char* kind;
  int signal;
  const char* function;  // expected among the named frames
};

// Runs `kind` in a child with the handler set; returns its wait status.
int CrashInChild(const std::string& userDir, const char* kind) {
  // The crash happens in a forked child, so the test process survives and can read the dump left
  // behind.
  pid_t pid = fork();
  if (pid == 0) {
    InstallCrashHandler(userDir + "/");
    Log(LogInfo, "last words before %s", kind);
    if (strcmp(kind, "segv") == 0) FaultOnNullStore();
    if (strcmp(kind, "abort") == 0) AbortOnPurpose();
    if (strcmp(kind, "overflow") == 0) OverflowTheStack(0);
    if (strcmp(kind, "thread") == 0) FaultOffTheMainThread();
    // Reached only when nothing crashed, which the caller sees as a normal exit. _exit skips the
    // exit handlers and buffers inherited from the test process.
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

// Looks names up by module and offset. The child is a fork of this program, so the modules found
// here fit its dump too.
class CSymbols : public ICrashSymbolizer {
 public:
  bool Name(const std::string& module, uint64_t offset, bool, const std::string&,
            TCrashSymbol& symbol) override {
    TModuleSymbol found;
    if (!symbols.Lookup(module, offset, found)) return false;
    symbol.function = found.function;
    return true;
  }
  CModuleSymbols symbols;
};

TCrashDump ReadDump(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  return ParseCrashDump(bytes.data(), bytes.size());
}

}  // namespace

TEST(CrashDump, ChildCrashesLeaveADumpNamingTheFaultAndTheLastLogLine) {
  const TChildCrash cases[] = {
      {"segv", SIGSEGV, "FaultOnNullStore"},
      {"abort", SIGABRT, "AbortOnPurpose"},
      {"overflow", SIGSEGV, "OverflowTheStack"},
      {"thread", SIGSEGV, "FaultOnNullStore"},
  };
  for (const TChildCrash& c : cases) {
    SCOPED_TRACE(c.kind);
    // A new folder for each case is needed, since a dump that already exists is not replaced.
    CTempDir dir;
    int status = CrashInChild(dir.path(), c.kind);
    // The child must still die of the original signal after the dump is written, not exit
    // normally.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), c.signal);
    const std::string path = dir.path() + "/" + kCrashDumpName;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits: the dump may be read and written by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    TCrashDump dump = ReadDump(path);
    EXPECT_TRUE(dump.complete) << dump.problem;
    EXPECT_EQ(dump.signal, c.signal);
    EXPECT_EQ(dump.registers.size(), size_t(kCrashRegisterCount));
    ASSERT_FALSE(dump.frames.empty());
    // The trace has to begin at the interrupted instruction, not inside the signal handler.
    EXPECT_EQ(dump.frames[0], dump.registers[16]);  // rip
    CSymbols symbols;
    std::string report = FormatCrashDump(dump, &symbols);
    // A substring is enough, as the printed name also carries its namespace.
    EXPECT_NE(report.find(c.function), std::string::npos) << report;
    EXPECT_NE(report.find(std::string("last words before ") + c.kind), std::string::npos);
    EXPECT_NE(report.find(CrashSignalName(c.signal)), std::string::npos);
  }
}

TEST(CrashDump, ASecondCrashLeavesTheFirstDumpAlone) {
  CTempDir dir;
  const std::string path = dir.path() + "/" + kCrashDumpName;
  CrashInChild(dir.path(), "abort");
  std::vector<uint8_t> first = ReadBytes(path);
  ASSERT_FALSE(first.empty());
  // The second child crashes in another way, so an overwritten dump would differ from the first.
  int status = CrashInChild(dir.path(), "segv");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_EQ(ReadBytes(path), first);

  // tgdump names the frames from the executable on disk, unless its build
  // id is no longer the dump's.
  const char* binary = getenv("TG_BINARY_DIR");
  ASSERT_NE(binary, nullptr);
  const std::string tgdump = std::string(binary) + "/tools/tgdump/tgdump crash ";
  std::string output;
  EXPECT_EQ(RunTool(tgdump + path, &output), 0) << output;
  EXPECT_NE(output.find("signal: SIGABRT"), std::string::npos) << output;
  EXPECT_NE(output.find("::AbortOnPurpose"), std::string::npos) << output;
  TCrashDump dump = ParseCrashDump(first.data(), first.size());
  // The byte changed below belongs to the build id only if there is one.
  ASSERT_FALSE(dump.buildId.empty());
  std::vector<uint8_t> changed = first;
  // The last occurrence is taken because the path may also stand earlier in the dump, such as in
  // the memory map.
  const std::string::size_type at =
      std::string(changed.begin(), changed.end()).rfind(dump.executable) - 1;
  // Flipping all eight bits is sure to give a different value. The path stays whole, so the tool
  // still finds the executable but must refuse its names.
  changed[at] ^= 0xFF;  // the build id's last byte sits right before the path
  const std::string changedPath = dir.path() + "/changed.dmp";
  std::ofstream(changedPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(changed.data()), std::streamsize(changed.size()));
  EXPECT_EQ(RunTool(tgdump + changedPath, &output), 0) << output;
  EXPECT_NE(output.find("(module changed)"), std::string::npos) << output;
  EXPECT_EQ(output.find("::AbortOnPurpose"), std::string::npos) << output;
}

TEST(CrashDump, FixedBytesReadAsWrittenAndCutFilesAreReported) {
  std::vector<uint8_t> bytes(kCrashDumpMagic, kCrashDumpMagic + 8);
  // Each section is a 4-byte tag and a 4-byte payload size, low byte first, then the payload. Here
  // that is 4 + 4 + 8 + 8 + 8 = 32 bytes.
  const uint8_t signal[] = {1,    0,    0, 0, 32, 0, 0, 0,  // tag 1, 32 bytes
                            11,   0,    0, 0, 2,  0, 0, 0,  // SIGSEGV, code 2
                            0x10, 0x20, 0, 0, 0,  0, 0, 0,  // address 0x2010
                            42,   0,    0, 0, 0,  0, 0, 0,
                            0,    0,    0, 0, 0,  0, 0, 0};  // thread 42, time 0
  const uint8_t frames[] = {3, 0, 0, 0, 8, 0, 0, 0, 0x34, 0x12, 0, 0, 0, 0, 0, 0};
  // Three bytes of text with no padding: the next section starts right behind them.
  const uint8_t tail[] = {6, 0, 0, 0, 3, 0, 0, 0, 'h', 'i', '\n'};
  const uint8_t end[] = {0xFF, 0xFF, 0, 0, 0, 0, 0, 0};
  bytes.insert(bytes.end(), std::begin(signal), std::end(signal));
  bytes.insert(bytes.end(), std::begin(frames), std::end(frames));
  bytes.insert(bytes.end(), std::begin(tail), std::end(tail));
  bytes.insert(bytes.end(), std::begin(end), std::end(end));

  TCrashDump dump = ParseCrashDump(bytes.data(), bytes.size());
  EXPECT_TRUE(dump.complete);
  EXPECT_EQ(dump.problem, "");
  EXPECT_EQ(dump.signal, 11);
  EXPECT_EQ(dump.code, 2);
  EXPECT_EQ(dump.faultAddress, 0x2010u);
  EXPECT_EQ(dump.threadId, 42u);
  EXPECT_EQ(dump.frames, std::vector<uint64_t>{0x1234});
  EXPECT_EQ(dump.logTail, "hi\n");
  // Without a symbolizer, frames are printed with a question mark for the name.
  std::string report = FormatCrashDump(dump, nullptr);
  EXPECT_NE(report.find("signal: SIGSEGV"), std::string::npos);
  EXPECT_NE(report.find("#0 0x0000000000001234 ?"), std::string::npos);

  // Cut inside a section, and cut before the end section.
  for (size_t size : {bytes.size() - 10, bytes.size() - 8, size_t(5)}) {
    // The whole dump is 83 bytes. 73 leaves one of the log tail's three bytes, 75 stops right
    // before the end section, and 5 stops inside the 8-byte magic.
    SCOPED_TRACE(size);
    TCrashDump cut = ParseCrashDump(bytes.data(), size);
    EXPECT_FALSE(cut.complete);
    EXPECT_NE(cut.problem, "");
  }

  // tgdump prints what it could and exits with 1.
  CTempDir dir;
  const std::string path = dir.path() + "/cut.dmp";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() - 8));
  std::string output;
  const char* binary = getenv("TG_BINARY_DIR");
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(RunTool(std::string(binary) + "/tools/tgdump/tgdump crash " + path, &output), 1);
  EXPECT_NE(output.find("signal: SIGSEGV"), std::string::npos) << output;
  EXPECT_NE(output.find("cut before the end section"), std::string::npos) << output;
}

namespace {

// The payload is a string so that it can hold text or raw bytes, zeros included, as its length is
// kept apart. An empty one gives a bare 8-byte header.
void AppendSection(std::vector<uint8_t>& bytes, uint32_t tag, const std::string& payload) {
  const uint32_t head[2] = {tag, uint32_t(payload.size())};
  bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(head),
               reinterpret_cast<const uint8_t*>(head) + 8);
  bytes.insert(bytes.end(), payload.begin(), payload.end());
}

}  // namespace

// Dumps come back from players: a crafted one must neither drive the terminal
// (escape sequences in the log tail and in module paths) nor make the tool
// open something that is not a file (a FIFO named as a module hangs a read).
TEST(CrashDump, TgdumpEscapesControlsAndOpensOnlyRegularModuleFiles) {
  CTempDir dir;
  const std::string fifo = dir.path() + "/module.so";
  // Nobody writes to this FIFO, so a plain open for reading would block.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string crafted = dir.path() + "/lib\x1b[2Jbad.so";
  std::vector<uint8_t> bytes(kCrashDumpMagic, kCrashDumpMagic + 8);
  AppendSection(bytes, CrashSectionMaps,
                "1000-2000 r-xp 00000000 08:01 5   " + fifo + "\n" +
                    "3000-4000 r-xp 00000000 08:01 6   " + crafted + "\n");
  // One address in each mapped range: 0x1100 - 0x1000 and 0x3100 - 0x3000 both give the offset
  // 0x100 expected below.
  const uint64_t frames[] = {0x1100, 0x3100};
  AppendSection(bytes, CrashSectionFrames,
                std::string(reinterpret_cast<const char*>(frames), sizeof frames));
  // The literal is split after \x9b because a hex escape takes in all hex digits that follow, and
  // "af" would be read as part of it.
  AppendSection(bytes, CrashSectionLogTail,
                "before\x1b]0;owned\x07\x1b[2J\r\x9b"
                "after\n");
  AppendSection(bytes, CrashSectionEnd, "");
  const std::string path = dir.path() + "/crafted.dmp";
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

  std::string output;
  const char* binary = getenv("TG_BINARY_DIR");
  ASSERT_NE(binary, nullptr);
  // The bound only ends a tool that hangs on the FIFO (exit 124).
  EXPECT_EQ(
      RunTool("timeout 30 " + std::string(binary) + "/tools/tgdump/tgdump crash '" + path + "'",
              &output),
      0)
      << output;
  for (char control : {'\x1b', '\x07', '\r'})
    EXPECT_EQ(output.find(control), std::string::npos) << int(control) << ": " << output;
  // Each control byte comes out as visible text, including the lone 0x9b, while the newline that
  // ends the log line stays.
  EXPECT_NE(output.find("before\\x1b]0;owned\\x07\\x1b[2J\\x0d\\x9bafter\n"), std::string::npos)
      << output;
  // The module is still named with its offset although it could not be read for symbols.
  EXPECT_NE(output.find(fifo + "+0x100"), std::string::npos) << output;
  EXPECT_NE(output.find("lib\\x1b[2Jbad.so+0x100"), std::string::npos) << output;
}

// Whole UTF-8 letters and tabs pass unchanged. Escaped are control bytes, DEL, the two-byte form
// of U+009B and broken sequences, while U+00A0, just past that control range, is kept.
TEST(CrashDump, EscapingKeepsPrintableTextAndUtf8) {
  const struct {
    const char* text;
    // Decides whether a newline passes as it is or is printed as \x0a, which keeps a value on one
    // line.
    bool keepNewlines;
    const char* printed;
  } cases[] = {
      {"plain text\tand a tab", false, "plain text\tand a tab"},
      {"\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88", false,
       "\xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88"},
      {"two\nlines\n", true, "two\nlines\n"},
      {"two\nlines", false, "two\\x0alines"},
      {"\x1b[31mred\x7f", true, "\\x1b[31mred\\x7f"},
      {"c1 \xc2\x9b and \xc2\xa0", false, "c1 \\xc2\\x9b and \xc2\xa0"},
      {"cut \xe2\x82 and lone \xff", false, "cut \\xe2\\x82 and lone \\xff"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeControls(c.text, c.keepNewlines), c.printed) << c.text;
}
