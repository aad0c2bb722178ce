#pragma once
// Crash reporting at start-up: the signal handler that leaves a dump in the
// per-user folder, and the hand-over of that dump at the next start: it is
// filed under a numbered name (at most ten are kept) and given to the
// uploader program beside the executable.

#include <string>

// The product title handed to the uploader.
constexpr const char* kCrashProductTitle = "Dorno 7 Extra";
constexpr const char* kCrashArchivePrefix = "Dorno7VV_v003_";
constexpr const char* kCrashUploaderName = "SendException";
constexpr int kCrashArchiveSlots = 10;
// Where something in the fresh dump's place that is no dump is moved.
constexpr const char* kCrashRejectedName = "_exception.rejected";

// Installs the handler writing "_exception.dmp" into `userDir` (ending in
// '/'); false when it cannot be set.
bool InstallCrashHandler(const std::string& userDir);

struct TCrashForward {
  std::string userDir;       // ends in '/'
  std::string uploaderPath;  // "" or missing: no upload
  std::string uploadUrl;     // "": no upload
  int uploaderWaitMs = 30000;
  // File operations, replaceable by tests; true on success.
  bool (*renameFile)(const std::string& from, const std::string& to) = nullptr;
  bool (*removeFile)(const std::string& path) = nullptr;
};

// Files a fresh dump and hands it to the uploader; warnings go to the log.
// Only a regular file beginning with the dump's magic counts as one: a
// symbolic link in its place is removed, anything else is renamed to
// kCrashRejectedName. An uploader still running after the wait runs on.
void ForwardLastCrash(const TCrashForward& forward);

// The uploader's address for this run: the override when one is set, else
// the CrashUploadUrl setting.
void SetCrashUploadUrlOverride(const std::string& url);
std::string CrashUploadAddress();

// "segv" or "abort": the start-up crashes on purpose right after the handler
// is set ("" for a normal start).
void SetCrashTest(const std::string& kind);
bool IsCrashTestKind(const std::string& kind);
// Crashes the process the way `kind` names.
[[gnu::noinline]] void CrashTestFault(const char* kind);

// Start-up hooks: the handler (and the crash test), and the hand-over after
// the settings are read.
void CrashHandlerAtStart(const std::string& userDir);
void ForwardLastCrashAtStart(const std::string& userDir);
