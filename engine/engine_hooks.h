#pragma once
// Where subsystems built on top of the engine core plug into the start-up,
// the main loop and the window procedure. The core library cannot call them
// directly (they link against it), so the program fills these in before
// RunGame. A hook left empty is skipped.

#include <string>

struct InputEvent;

struct TEngineHooks {
  // Start-up, after the per-user folder exists: the crash handler.
  void (*installCrashHandler)(const std::string& userDir) = nullptr;
  // Start-up: reads the settings file from userDir; sets fullScreen from the
  // FullScreen setting.
  void (*loadSettings)(const std::string& userDir, bool& fullScreen) = nullptr;
  // Start-up, after the settings (they hold the upload address): the
  // hand-over of a dump left by the previous run.
  void (*forwardLastCrash)(const std::string& userDir) = nullptr;
  // Start-up, after the window exists: the audio output.
  void (*startAudio)() = nullptr;
  // Main loop, before a video takes the window: every cached GPU resource.
  void (*releaseGpuResources)() = nullptr;
  // Window closed: play time, the settings file, the automatic savegame.
  void (*exitSave)() = nullptr;
  // Frame tick, each event taken: the user-interface tree sees it before the
  // registered processes.
  void (*uiEvent)(const InputEvent& event) = nullptr;
  // A frame is about to run its tick: the input drivers post its events here.
  void (*frameStarting)() = nullptr;
  // A frame is drawn and about to be presented (the back buffer holds it).
  void (*frameDrawn)() = nullptr;
};

TEngineHooks& EngineHooks();
