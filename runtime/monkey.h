#pragma once
// The random-input soak: random clicks, right clicks, drags, wheel turns,
// keys and menu buttons for a number of frames, never the quit button or a
// window close. While a game is in progress it explores the story: it lets
// walks arrive (or double-clicks so the hero arrives at once), favours
// hotspots it has not clicked yet and exits, uses carried items on hotspots
// and on each other, and from the in-game menu never starts a new game or
// loads a slot. After every frame it checks: no fatal error, the hero on a
// walkable cell, the interface in a mode of its state table, the scene
// nodes and busy script threads bounded, and no soft lock (the interface
// not interactive for a minute of game time while no script waits for a
// click).

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "runtime/input_driver.h"

constexpr int kMonkeyMaxSceneNodes = 20000;
// Busy script threads allowed at once: the pool has ten, and a start with
// none left is fatal, so a soak fails before the pool runs dry.
constexpr int kMonkeyMaxBusyThreads = 8;
// Game time the interface may stay non-interactive without a click awaited.
constexpr int kMonkeySoftLockMs = 60000;
// The frames after which the peak resident memory is reported.
constexpr int64_t kMonkeyMemoryReports[] = {10000, 50000};
// Resident memory is sampled this often for the growth slope of the summary,
// which leaves out the first kMonkeySlopeStart frames (caches filling).
constexpr int64_t kMonkeyMemorySampleFrames = 1000;
constexpr int64_t kMonkeySlopeStart = 20000;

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
  // "monkey: seed N, F frames, S scenes visited (names), E events run (H
  // distinct hotspot and item events), peak resident memory K kB, growth
  // after frame 20000 G % per 10000 frames".
  std::string Summary() const;

 private:
  void Check(int64_t frame);
  void Act();
  void ActInMenu();
  void ActInInventory();
  void ActInScene();
  void ClickAt(int x, int y, bool twice);
  void Drag();
  int Random(int n) { return int(random_() % uint32_t(n)); }
  bool Chance(int percent) { return Random(100) < percent; }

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
  // Hotspot events seen running, and hotspots (scene/node, with the held
  // item) clicked so far.
  std::set<const void*> eventsRun_;
  std::set<std::string> clicked_;
  int secondClickFrame_ = -1;  // a double click's second click is due
  int64_t unsettledFrames_ = 0;
  std::string unsettledReason_;
  std::vector<int64_t> residentKb_;  // one sample every kMonkeyMemorySampleFrames
};

// The process's peak resident memory in kB (0 when unknown).
int64_t PeakResidentMemoryKb();
// Its current resident memory in kB (0 when unknown).
int64_t ResidentMemoryKb();
