#include "crash/crash_report.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "crash/crash_format.h"
#include "engine/log.h"
#include "persist/settings.h"
#include "platform/crash_signals.h"
#include "platform/file_probe.h"
#include "platform/platform.h"
#include "platform/process_run.h"

namespace fs = std::filesystem;

namespace {

std::string g_uploadUrlOverride;
bool g_haveUploadUrlOverride = false;
std::string g_crashTest;

bool RenameWithFilesystem(const std::string& from, const std::string& to) {
  std::error_code error;
  fs::rename(from, to, error);
  return !error;
}

bool RemoveWithFilesystem(const std::string& path) {
  std::error_code error;
  return fs::remove(path, error) && !error;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return fs::exists(fs::symlink_status(path, error));
}

// Archived dumps: the prefix, anything, ".dmp".
std::vector<fs::path> ArchivedDumps(const std::string& userDir) {
  std::vector<fs::path> found;
  std::error_code error;
  for (fs::directory_iterator it(userDir, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    size_t prefix = strlen(kCrashArchivePrefix);
    if (name.size() >= prefix + 4 && name.compare(0, prefix, kCrashArchivePrefix) == 0 &&
        name.compare(name.size() - 4, 4, ".dmp") == 0)
      found.push_back(it->path());
  }
  return found;
}

// Up to five tries one second apart.
bool Retry(bool (*operation)(const std::string&, const std::string&), const std::string& a,
           const std::string& b) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) Platform().Sleep(1000);
    if (operation(a, b)) return true;
  }
  return false;
}

// Only a regular file that begins with the dump's magic is handed over:
// anything else in its place (a link, a FIFO, another file) is moved aside
// with a warning, so that the next crash can still write its dump. False
// when the fresh dump is not one.
bool IsFreshDump(const TCrashForward& forward, const std::string& fresh,
                 bool (*rename)(const std::string&, const std::string&),
                 bool (*remove)(const std::string&)) {
  std::string head;
  if (ReadRegularFileStart(fresh, sizeof kCrashDumpMagic, head) &&
      head == std::string(kCrashDumpMagic, sizeof kCrashDumpMagic))
    return true;
  std::error_code error;
  if (fs::is_symlink(fs::symlink_status(fresh, error))) {
    // The link itself goes; what it points to is not touched.
    if (remove(fresh))
      Log(LogWarning, "%s is a symbolic link, not a crash dump: removed", fresh.c_str());
    else
      Log(LogWarning, "Removing %s failed", fresh.c_str());
    return false;
  }
  const std::string aside = forward.userDir + kCrashRejectedName;
  if (rename(fresh, aside))
    Log(LogWarning, "%s is not a crash dump: moved to %s", fresh.c_str(), aside.c_str());
  else
    Log(LogWarning, "Renaming %s to %s failed", fresh.c_str(), aside.c_str());
  return false;
}

}  // namespace

bool InstallCrashHandler(const std::string& userDir) {
  TCrashSignalSetup setup;
  setup.dumpPath = userDir + kCrashDumpName;
  setup.logRing = LogRing();
  setup.logRingSize = kLogRingSize;
  setup.logRingWritten = LogRingWritten();
  return InstallCrashSignals(setup);
}

void ForwardLastCrash(const TCrashForward& forward) {
  auto rename = forward.renameFile ? forward.renameFile : RenameWithFilesystem;
  auto remove = forward.removeFile ? forward.removeFile : RemoveWithFilesystem;
  const std::string fresh = forward.userDir + kCrashDumpName;
  if (!Exists(fresh) || !IsFreshDump(forward, fresh, rename, remove)) return;

  // Make room: the oldest archived dump goes while ten or more are kept.
  for (;;) {
    std::vector<fs::path> archived = ArchivedDumps(forward.userDir);
    if (int(archived.size()) < kCrashArchiveSlots) break;
    fs::path oldest;
    fs::file_time_type oldestTime = fs::file_time_type::max();
    for (const fs::path& p : archived) {
      std::error_code error;
      fs::file_time_type t = fs::last_write_time(p, error);
      if (!error && (oldest.empty() || t < oldestTime)) oldest = p, oldestTime = t;
    }
    // A dump that cannot go would keep this loop turning for ever.
    if (oldest.empty() || !remove(oldest.string())) {
      Log(LogWarning, "Removing %s failed", oldest.string().c_str());
      break;
    }
  }

  for (int n = 0; n < kCrashArchiveSlots; ++n) {
    const std::string archived = forward.userDir + kCrashArchivePrefix + std::to_string(n) + ".dmp";
    if (Exists(archived)) continue;
    if (!Retry(rename, fresh, archived)) {
      Log(LogWarning, "Renaming %s to %s failed", fresh.c_str(), archived.c_str());
      return;
    }
    if (forward.uploadUrl.empty() || forward.uploaderPath.empty()) return;
    int exitCode = 0;
    TRunResult run =
        RunProgram({forward.uploaderPath, kCrashProductTitle, archived, forward.uploadUrl},
                   forward.uploaderWaitMs, exitCode);
    if (run == RunTimedOut) Log(LogWarning, "%s still runs; start goes on", kCrashUploaderName);
    return;
  }

  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) Platform().Sleep(1000);
    if (remove(fresh)) return;
  }
  Log(LogWarning, "Removing %s failed", fresh.c_str());
}

void SetCrashUploadUrlOverride(const std::string& url) {
  g_uploadUrlOverride = url;
  g_haveUploadUrlOverride = true;
}

std::string CrashUploadAddress() {
  return g_haveUploadUrlOverride ? g_uploadUrlOverride : CrashUploadUrl.Get();
}

void SetCrashTest(const std::string& kind) { g_crashTest = kind; }
bool IsCrashTestKind(const std::string& kind) { return kind == "segv" || kind == "abort"; }

// The sanitizers of test builds would end the process before the fault.
[[gnu::no_sanitize("undefined")]] void CrashTestFault(const char* kind) {
  if (strcmp(kind, "abort") == 0) abort();
  // A null pointer the compiler cannot see through, and a store it must do.
  volatile int* volatile target = nullptr;
  *target = 1;
}

void CrashHandlerAtStart(const std::string& userDir) {
  if (!InstallCrashHandler(userDir)) Log(LogWarning, "The crash handler could not be set");
  if (!g_crashTest.empty()) {
    Log(LogInfo, "Crash test: %s", g_crashTest.c_str());
    CrashTestFault(g_crashTest.c_str());
  }
}

void ForwardLastCrashAtStart(const std::string& userDir) {
  TCrashForward forward;
  forward.userDir = userDir;
  std::string folder = ExecutableFolder();
  if (!folder.empty()) forward.uploaderPath = folder + "/" + kCrashUploaderName;
  forward.uploadUrl = CrashUploadAddress();
  ForwardLastCrash(forward);
}
