#pragma once
// The random-input soak: random clicks (biased towards hotspot and inventory
// cells), right clicks, wheel turns, Escape, Space and menu buttons for a
// number of frames, never the quit button or a window close, with checks
// after every frame: the hero on a walkable cell, the interface in a mode of
// its state table, the scene nodes and script threads bounded.

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "runtime/input_driver.h"

constexpr int kMonkeyMaxSceneNodes = 20000;
// The frames after which the peak resident memory is reported.
constexpr int64_t kMonkeyMemoryReports[] = {10000, 50000};

class CMonkey {
 public:
  // The soak's first frame is the game's frame `firstFrame`; its own frame
  // numbers (in checks and reports) count from there.
  CMonkey(int64_t frames, uint32_t seed, CInputDriver& input, int64_t firstFrame = 1);

  // The start of game frame `gameFrame`: checks the previous frame, then
  // posts this frame's input. Sets Finished once the frames have run or a
  // check broke.
  void FrameStarting(int64_t gameFrame);

  bool Finished() const { return finished_; }
  bool Failed() const { return !failure_.empty(); }
  // "monkey: frame F: INVARIANT (seed N)".
  const std::string& Failure() const { return failure_; }
  // "monkey: seed N, F frames, S scenes visited (names), E events run, peak
  // resident memory K kB".
  std::string Summary() const;

 private:
  void Check(int64_t frame);
  void Act();
  int Random(int n) { return int(random_() % uint32_t(n)); }

  int64_t frames_;
  uint32_t seed_;
  CInputDriver& input_;
  std::mt19937 random_;
  int64_t frame_ = 0;
  int64_t firstFrame_ = 1;
  bool finished_ = false;
  std::string failure_;
  std::set<std::string> scenes_;
  int64_t startedThreads_ = 0;
  int lastThreadId_ = -1;
};

// The process's peak resident memory in kB (0 when unknown).
int64_t PeakResidentMemoryKb();
