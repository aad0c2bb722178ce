// The start-up hand-over of a dump: filing under numbered names, making
// room, warnings, and the uploader's arguments and bounded wait.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "crash/crash_format.h"
#include "crash/crash_report.h"
#include "tests/support/run_process.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::string Archived(const std::string& dir, int n) {
  return dir + kCrashArchivePrefix + std::to_string(n) + ".dmp";
}

bool RenameFails(const std::string&, const std::string&) { return false; }

bool HasLine(const std::string& text) {
  for (const std::string& line : TestPlatformInstance()->debugLines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// A stand-in uploader: writes its arguments, one a line, or hangs.
std::string WriteUploader(const std::string& dir, const std::string& body) {
  const std::string path = dir + "uploader.sh";
  WriteText(path, "#!/bin/sh\n" + body + "\n");
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace

TEST(CrashForward, FilesTheFreshDumpUnderTheFirstFreeNumber) {
  struct TCase {
    const char* name;
    bool fresh;
    int archivedBefore;  // archived dumps 0..N-1 exist
    int oldest;          // the one made oldest, -1 for none
    int expectedNumber;  // where the fresh dump lands, -1 for nowhere
  };
  const TCase cases[] = {
      {"no dump", false, 3, -1, -1},
      {"fresh only", true, 0, -1, 0},
      {"three archived", true, 3, -1, 3},
      {"all ten archived", true, 10, 4, 4},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTempDir temp;
    const std::string dir = temp.path() + "/";
    auto now = fs::file_time_type::clock::now();
    for (int n = 0; n < c.archivedBefore; ++n) {
      WriteText(Archived(dir, n), "old " + std::to_string(n));
      fs::last_write_time(Archived(dir, n), now - std::chrono::hours(n == c.oldest ? 100 : 1 + n));
    }
    if (c.fresh) WriteText(dir + kCrashDumpName, "fresh");
    TCrashForward forward;
    forward.userDir = dir;
    ForwardLastCrash(forward);
    EXPECT_FALSE(fs::exists(dir + kCrashDumpName));
    if (c.expectedNumber >= 0) {
      EXPECT_EQ(ReadText(Archived(dir, c.expectedNumber)), "fresh");
    }
    int kept = 0;
    for (int n = 0; n < kCrashArchiveSlots; ++n) kept += fs::exists(Archived(dir, n));
    EXPECT_EQ(kept, std::min(c.archivedBefore + (c.fresh ? 1 : 0), kCrashArchiveSlots));
  }
}

TEST(CrashForward, AFailingRenameWarnsAfterFiveTriesAndKeepsTheDump) {
  CTempDir temp;
  const std::string dir = temp.path() + "/";
  WriteText(dir + kCrashDumpName, "fresh");
  TestPlatformInstance()->debugLines.clear();
  TestPlatformInstance()->sleeps.clear();
  TCrashForward forward;
  forward.userDir = dir;
  forward.renameFile = RenameFails;
  forward.uploaderPath = WriteUploader(dir, "touch \"$0.ran\"");
  forward.uploadUrl = "http://127.0.0.1:9/upload_file.php";
  ForwardLastCrash(forward);
  EXPECT_TRUE(HasLine("Renaming " + dir + kCrashDumpName + " to " + Archived(dir, 0) + " failed"));
  EXPECT_EQ(TestPlatformInstance()->sleeps, (std::vector<int>{1000, 1000, 1000, 1000}));
  EXPECT_TRUE(fs::exists(dir + kCrashDumpName));
  EXPECT_FALSE(fs::exists(forward.uploaderPath + ".ran"));
}

TEST(CrashForward, TheUploaderGetsFourArgumentsAndIsWaitedFor) {
  CTempDir temp;
  const std::string dir = temp.path() + "/";
  WriteText(dir + kCrashDumpName, "fresh");
  TCrashForward forward;
  forward.userDir = dir;
  forward.uploaderPath =
      WriteUploader(dir, "sleep 0.2; for a in \"$0\" \"$@\"; do echo \"$a\"; done > \"$0.args\"");
  forward.uploadUrl = "http://127.0.0.1:9/upload_file.php";
  ForwardLastCrash(forward);
  // Written only after its sleep: the start waited for it.
  EXPECT_EQ(ReadText(forward.uploaderPath + ".args"), forward.uploaderPath + "\nDorno 7 Extra\n" +
                                                          Archived(dir, 0) +
                                                          "\nhttp://127.0.0.1:9/upload_file.php\n");
}

TEST(CrashForward, NoAddressOrNoUploaderRunsNothingAndAHungOneIsLeftAtTheBound) {
  CTempDir temp;
  const std::string dir = temp.path() + "/";
  TCrashForward forward;
  forward.userDir = dir;
  forward.uploaderPath = WriteUploader(dir, "touch \"$0.ran\"");
  WriteText(dir + kCrashDumpName, "first");
  ForwardLastCrash(forward);  // no address
  EXPECT_EQ(ReadText(Archived(dir, 0)), "first");
  EXPECT_FALSE(fs::exists(forward.uploaderPath + ".ran"));

  WriteText(dir + kCrashDumpName, "second");
  forward.uploadUrl = "http://127.0.0.1:9/upload_file.php";
  forward.uploaderPath = dir + "missing-uploader";
  ForwardLastCrash(forward);
  EXPECT_EQ(ReadText(Archived(dir, 1)), "second");

  WriteText(dir + kCrashDumpName, "third");
  forward.uploaderPath = WriteUploader(dir, "sleep 5");
  forward.uploaderWaitMs = 200;
  auto start = std::chrono::steady_clock::now();
  ForwardLastCrash(forward);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_EQ(ReadText(Archived(dir, 2)), "third");
}
