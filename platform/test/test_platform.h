#pragma once
// A platform for tests: the clock moves only when the test says so, message
// boxes are recorded, window events come from a queue the test fills, and
// ExitProcess throws so that a test can see the exit code.

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/platform.h"

struct TProcessExit : std::runtime_error {
  explicit TProcessExit(int c) : std::runtime_error("process exit"), code(c) {}
  int code;
};

class CTestPlatform : public IPlatform {
 public:
  struct TMessageBox {
    std::string title, text;
    TMessageBoxKind kind;
  };

  // Test controls.
  uint32_t now = 0;                // GetTickCount
  bool advanceOnSleep = true;      // Sleep(ms) moves the clock by ms
  std::vector<int> sleeps;         // every Sleep argument
  std::vector<TMessageBox> boxes;  // every message box shown
  std::vector<std::string> debugLines;
  bool echoDebug = false;           // also print debug lines to stderr
  std::deque<TWindowEvent> events;  // returned by PollEvent in order
  int cursorX = 0, cursorY = 0;
  bool cursorKnown = true;
  int cursorMoves = 0;  // SetCursorPos calls
  std::string clipboard;
  std::string userDataFolder = "/tmp/tg-test-user";
  std::string documentsFolder;
  std::string currentDirectory = "/tmp";
  std::string language = "ENG";
  std::vector<std::string> createdDirectories;
  int workWidth = 1920, workHeight = 1200;
  int frameWidth = 0, frameHeight = 0;
  int clientX = 0, clientY = 0, clientWidth = 0, clientHeight = 0;
  struct TClientRect {
    int x, y, width, height;
  };
  std::vector<TClientRect> clientRectsSet;  // every SetClientRect
  bool window = false, context = false, fullScreen = false;
  bool failMakeCurrent = false, failDeleteContext = false, failCreateContext = false;
  bool failRestoreContext = false;  // only MakeContextCurrent(true) fails
  int swaps = 0;
  int minimizes = 0;

  int CreateGLWindow(const char* title, int& width, int& height, int colourBits) override;
  int CreateGLContext() override;
  int CreateGLContextQuiet() override;
  void KillGLWindow() override;
  bool HasWindow() const override { return window; }
  bool HasContext() const override { return context; }
  bool MakeContextCurrent(bool current) override;
  bool DeleteContext() override;
  void SwapBuffers() override { ++swaps; }
  void SetFullScreen(bool value) override { fullScreen = value; }
  bool IsFullScreen() const override { return fullScreen; }
  void GetWorkArea(int& width, int& height) override;
  void GetFrameSize(int& width, int& height) override;
  void MinimizeWindow() override { ++minimizes; }
  void GetClientRect(int& x, int& y, int& width, int& height) override;
  void SetClientRect(int x, int y, int width, int height) override;
  void PostGraphNotify() override;
  bool PollEvent(TWindowEvent& event) override;
  uint32_t GetTickCount() override { return now; }
  void Sleep(int milliseconds) override;
  bool GetCursorPos(int& x, int& y) override;
  // Puts the cursor there and counts the moves.
  void SetCursorPos(int x, int y) override {
    cursorX = x;
    cursorY = y;
    ++cursorMoves;
  }
  std::string GetClipboardText() override { return clipboard.substr(0, 1023); }
  void ShowMessageBox(const char* title, const char* text, TMessageBoxKind kind) override;
  void DebugOutput(const char* text) override;
  std::string UserDataFolder() override { return userDataFolder; }
  std::string DocumentsFolder() override { return documentsFolder; }
  std::string CurrentDirectory() override { return currentDirectory; }
  bool CreateDirectory(const std::string& path) override;
  std::string UserLanguage() override { return language; }
  [[noreturn]] void ExitProcess(int code) override { throw TProcessExit(code); }
};

// Installs one process-wide test platform (idempotent) and returns it; for
// benchmarks and fuzz targets that have no test main.
CTestPlatform& InstallTestPlatform();
