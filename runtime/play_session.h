#pragma once
// Driven runs of the game: fixed-step time and a fixed seed, play files,
// recording and replaying input, and the random-input soak. The program
// fills TDriveOptions from its command line, calls BeginDrivenSession before
// RunGame and EndDrivenSession after it.

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/play_runner.h"

class IPlatform;

struct TDriveOptions {
  int fixedStep = -1;  // -1: 16 for play, replay and soak runs, else real time
  int64_t seed = -1;   // -1: 1 for play, replay and soak runs, else the tick count
  std::string playFile;
  std::string recordFile;
  std::string replayFile;
  int64_t monkeyFrames = 0;  // after the play file, when there is one
  int loadSlot = -1;         // -1: none; else the slot loaded once the menu shows a page
  bool logEvents = false;
  std::string gameDir;  // as given to RunGame
};

constexpr int kDefaultFixedStep = 16;
constexpr uint32_t kDefaultSeed = 1;

// Sets up the session over the real platform; returns the platform the
// engine is to use (the real one when nothing is driven). On a bad play
// file or recording prints its error and returns nullptr (exit code 1).
IPlatform* BeginDrivenSession(IPlatform& real, const TDriveOptions& options,
                              const TFrameCapture& capture);
// After RunGame: writes the recording, prints the soak summary or the
// failure, and gives the exit code (the game's own unless a check failed).
int EndDrivenSession(int gameExitCode);
