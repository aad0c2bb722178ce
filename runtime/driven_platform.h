#pragma once
// The platform as seen by a driven run (fixed step, play file, replay, soak):
// it forwards to the real platform, but the tick count can be frame x step,
// the main loop's sleep can be skipped, and the user's own pointer and keys
// can be kept out so that only the driver's input reaches the game.

#include <cstdint>
#include <string>

#include "platform/platform.h"

class CDrivenPlatform : public IPlatform {
 public:
  explicit CDrivenPlatform(IPlatform& inner) : inner_(inner) {}

  // stepMs > 0: the tick count is frame x stepMs. sleep: whether the main
  // loop's pause still happens (a recording player needs real pace).
  void SetFixedStep(int stepMs, bool sleep) {
    stepMs_ = stepMs;
    sleep_ = sleep;
  }
  int FixedStep() const { return stepMs_; }
  // Pointer, button, wheel, key and character events of the window system
  // are dropped; closing and resizing still arrive.
  void SetBlockUserInput(bool block) { blockUserInput_ = block; }
  // The number of the frame being run; read by the fixed-step tick count.
  void SetFrame(int64_t frame) { frame_ = frame; }

  int CreateGLWindow(const char* title, int& width, int& height, int colourBits) override {
    return inner_.CreateGLWindow(title, width, height, colourBits);
  }
  int CreateGLContext() override { return inner_.CreateGLContext(); }
  int CreateGLContextQuiet() override { return inner_.CreateGLContextQuiet(); }
  void KillGLWindow() override { inner_.KillGLWindow(); }
  bool HasWindow() const override { return inner_.HasWindow(); }
  bool HasContext() const override { return inner_.HasContext(); }
  bool MakeContextCurrent(bool current) override { return inner_.MakeContextCurrent(current); }
  bool DeleteContext() override { return inner_.DeleteContext(); }
  void SwapBuffers() override { inner_.SwapBuffers(); }
  void SetFullScreen(bool fullScreen) override { inner_.SetFullScreen(fullScreen); }
  bool IsFullScreen() const override { return inner_.IsFullScreen(); }
  void GetWorkArea(int& width, int& height) override { inner_.GetWorkArea(width, height); }
  void GetFrameSize(int& width, int& height) override { inner_.GetFrameSize(width, height); }
  void MinimizeWindow() override { inner_.MinimizeWindow(); }
  void GetClientRect(int& x, int& y, int& width, int& height) override {
    inner_.GetClientRect(x, y, width, height);
  }
  void SetClientRect(int x, int y, int width, int height) override {
    inner_.SetClientRect(x, y, width, height);
  }
  bool PollEvent(TWindowEvent& event) override;
  void PostGraphNotify() override { inner_.PostGraphNotify(); }
  // While a video has the window no frames are drawn: the clock then runs on
  // in real time from the last frame's tick, and the loop sleeps, so the
  // clip plays at its pace and ends.
  uint32_t GetTickCount() override;
  void Sleep(int milliseconds) override;
  // A driven run has no pointer of its own before the driver moves it.
  bool GetCursorPos(int& x, int& y) override {
    return blockUserInput_ ? false : inner_.GetCursorPos(x, y);
  }
  // The real pointer stays put while the driver owns the input.
  void SetCursorPos(int x, int y) override {
    if (!blockUserInput_) inner_.SetCursorPos(x, y);
  }
  std::string GetClipboardText() override {
    return blockUserInput_ ? std::string() : inner_.GetClipboardText();
  }
  void ShowMessageBox(const char* title, const char* text, TMessageBoxKind kind) override {
    inner_.ShowMessageBox(title, text, kind);
  }
  void DebugOutput(const char* text) override { inner_.DebugOutput(text); }
  std::string UserDataFolder() override { return inner_.UserDataFolder(); }
  std::string DocumentsFolder() override { return inner_.DocumentsFolder(); }
  std::string CurrentDirectory() override { return inner_.CurrentDirectory(); }
  bool CreateDirectory(const std::string& path) override { return inner_.CreateDirectory(path); }
  std::string UserLanguage() override { return inner_.UserLanguage(); }
  [[noreturn]] void ExitProcess(int code) override;

 private:
  IPlatform& inner_;
  int stepMs_ = 0;
  bool sleep_ = false;
  bool blockUserInput_ = false;
  int64_t frame_ = 0;
  bool inVideo_ = false;
  uint32_t videoStart_ = 0;
};
