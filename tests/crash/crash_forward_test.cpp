// The start-up hand-over of a dump: filing under numbered names, making
// room, warnings, and the uploader's arguments and bounded wait.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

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

// A dump as the handler leaves it: the magic, then (here) a text.
std::string Dump(const std::string& text) {
  return std::string(kCrashDumpMagic, sizeof kCrashDumpMagic) + text;
}

bool RenameFails(const std::string&, const std::string&) { return false; }

bool HasLine(const std::string& text) {
  for (const std::string& line : TestPlatformInstance()->debugLines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

// A stand-in uploader: writes its arguments, one a line, or hangs.
std::string WriteUploader(const std::string& dir, const std::string& body,
                          const std::string& name = "uploader.sh") {
  const std::string path = dir + name;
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
    if (c.fresh) WriteText(dir + kCrashDumpName, Dump("fresh"));
    TCrashForward forward;
    forward.userDir = dir;
    ForwardLastCrash(forward);
    EXPECT_FALSE(fs::exists(dir + kCrashDumpName));
    if (c.expectedNumber >= 0) {
      EXPECT_EQ(ReadText(Archived(dir, c.expectedNumber)), Dump("fresh"));
    }
    int kept = 0;
    for (int n = 0; n < kCrashArchiveSlots; ++n) kept += fs::exists(Archived(dir, n));
    EXPECT_EQ(kept, std::min(c.archivedBefore + (c.fresh ? 1 : 0), kCrashArchiveSlots));
  }
}

TEST(CrashForward, AFailingRenameWarnsAfterFiveTriesAndKeepsTheDump) {
  CTempDir temp;
  const std::string dir = temp.path() + "/";
  WriteText(dir + kCrashDumpName, Dump("fresh"));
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
  WriteText(dir + kCrashDumpName, Dump("fresh"));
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
  WriteText(dir + kCrashDumpName, Dump("first"));
  ForwardLastCrash(forward);  // no address
  EXPECT_EQ(ReadText(Archived(dir, 0)), Dump("first"));
  EXPECT_FALSE(fs::exists(forward.uploaderPath + ".ran"));

  WriteText(dir + kCrashDumpName, Dump("second"));
  forward.uploadUrl = "http://127.0.0.1:9/upload_file.php";
  forward.uploaderPath = dir + "missing-uploader";
  ForwardLastCrash(forward);
  EXPECT_EQ(ReadText(Archived(dir, 1)), Dump("second"));

  WriteText(dir + kCrashDumpName, Dump("third"));
  forward.uploaderPath = WriteUploader(dir, "sleep 5");
  forward.uploaderWaitMs = 200;
  auto start = std::chrono::steady_clock::now();
  ForwardLastCrash(forward);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_LT(waited, std::chrono::seconds(2));
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_EQ(ReadText(Archived(dir, 2)), Dump("third"));
}

namespace {

// The children of this process running `name` (alive or zombies), by their
// state letter.
std::string ChildStates(const std::string& name) {
  std::string states;
  const std::string self = std::to_string(getpid());
  std::error_code error;
  for (fs::directory_iterator it("/proc", error), end; !error && it != end; it.increment(error)) {
    std::ifstream in(it->path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    // "pid (comm) state ppid ..."
    const size_t close = line.rfind(')');
    if (close == std::string::npos || line.find("(" + name + ")") == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    std::string state, parent;
    rest >> state >> parent;
    if (parent == self) states += state;
  }
  return states;
}

}  // namespace

// Only a regular file beginning with the dump's magic is handed over; a link
// in its place is removed (its target left alone), anything else is moved to
// the rejected name, each with a warning, and the uploader never runs.
TEST(CrashForward, WhatIsNoDumpIsMovedAsideAndNeverUploaded) {
  enum TPut { Link, LinkToDevice, Fifo, Text, Folder };
  const struct {
    const char* name;
    TPut put;
    const char* warning;
  } cases[] = {
      {"link to a file", Link, "is a symbolic link, not a crash dump: removed"},
      {"link to a device", LinkToDevice, "is a symbolic link, not a crash dump: removed"},
      {"FIFO", Fifo, "is not a crash dump: moved to"},
      {"text", Text, "is not a crash dump: moved to"},
      {"folder", Folder, "is not a crash dump: moved to"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTempDir temp;
    const std::string dir = temp.path() + "/";
    const std::string fresh = dir + kCrashDumpName;
    const std::string secret = dir + "secret.txt";
    WriteText(secret, Dump("a file of the player's own"));
    switch (c.put) {
      case Link:
        fs::create_symlink(secret, fresh);
        break;
      case LinkToDevice:
        fs::create_symlink("/dev/zero", fresh);
        break;
      case Fifo:
        ASSERT_EQ(mkfifo(fresh.c_str(), 0600), 0);
        break;
      case Text:
        WriteText(fresh, "no dump at all");
        break;
      case Folder:
        fs::create_directory(fresh);
        break;
    }
    TestPlatformInstance()->debugLines.clear();
    TCrashForward forward;
    forward.userDir = dir;
    forward.uploaderPath = WriteUploader(dir, "touch \"$0.ran\"");
    forward.uploadUrl = "http://127.0.0.1:9/upload_file.php";
    ForwardLastCrash(forward);
    EXPECT_TRUE(HasLine(fresh + " " + c.warning));
    // The place is free for the next crash; nothing was archived or sent.
    std::error_code error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(fresh, error)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(Archived(dir, 0), error)));
    EXPECT_FALSE(fs::exists(forward.uploaderPath + ".ran"));
    EXPECT_EQ(ReadText(secret), Dump("a file of the player's own"));
    const bool link = c.put == Link || c.put == LinkToDevice;
    EXPECT_EQ(fs::exists(fs::symlink_status(dir + kCrashRejectedName, error)), !link);
  }
}

// An uploader still running after the wait runs on; once it ends its exit
// status is collected, so no zombie is left for the rest of the game.
TEST(CrashForward, AnUploaderLeftRunningLeavesNoZombie) {
  CTempDir temp;
  const std::string dir = temp.path() + "/";
  WriteText(dir + kCrashDumpName, Dump("late"));
  TCrashForward forward;
  forward.userDir = dir;
  forward.uploaderPath = WriteUploader(dir, "sleep 0.3; touch \"$0.done\"", "lateup.sh");
  forward.uploadUrl = "http://127.0.0.1:9/upload_file.php";
  forward.uploaderWaitMs = 50;
  ForwardLastCrash(forward);
  EXPECT_EQ(ReadText(Archived(dir, 0)), Dump("late"));
  EXPECT_FALSE(ChildStates("lateup.sh").empty()) << "still running after the wait";
  // Bounded polls: the uploader ends, then no child of it is left.
  for (int i = 0; i < 500 && !fs::exists(forward.uploaderPath + ".done"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(forward.uploaderPath + ".done"));
  std::string states = ChildStates("lateup.sh");
  for (int i = 0; i < 500 && !states.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    states = ChildStates("lateup.sh");
  }
  EXPECT_EQ(states, "") << "Z is a zombie";
}
