#pragma once
// Runs a parsed play file inside the game: at the start of every frame it
// carries on with the current command, posting input through the driver,
// checking expectations and waiting for the game to settle.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "runtime/input_driver.h"
#include "runtime/play_queries.h"
#include "runtime/play_script.h"

// Reading the drawn frame and writing a PNG: platform code the program hands in.
struct TFrameCapture {
  bool (*read)(std::vector<uint8_t>& rgba, int& width, int& height) = nullptr;
  bool (*write)(const std::string& path, const std::vector<uint8_t>& rgba, int width,
                int height) = nullptr;
};

constexpr int kWaitMinFrames = 2;
constexpr int kWaitMaxFrames = 60000;
constexpr int kLineSkipMs = 500;

class CPlayRunner {
 public:
  CPlayRunner(std::string fileName, std::vector<TPlayCommand> commands, CInputDriver& input,
              TFrameCapture capture, bool logCommands);
  ~CPlayRunner();

  // The start of frame `frame`: runs commands until one needs the frame.
  void FrameStarting(int64_t frame);
  // The frame is drawn: a requested screenshot reads it back.
  void FrameDrawn();

  bool Finished() const { return finished_; }
  bool Failed() const { return !failure_.empty(); }
  // "play FILE:LINE: what failed (expected X, found Y)".
  const std::string& Failure() const { return failure_; }
  // The failure line for a game that ended (window closed, a signal) while
  // the current command was still running.
  std::string EndedEarly(int64_t frame) const;

 private:
  enum TStep { StepDone, StepAgain, StepFailed };
  using TAction = std::function<TStep()>;

  void Expand(const TPlayCommand& command);
  TStep Fail(const std::string& what, const std::string& expected, const std::string& found);
  TStep Fail(const std::string& message);

  TAction Frames(int count);
  TAction Posting(std::function<void()> post);
  TAction ClickPoint(std::function<bool(TPoint&, std::string&)> where, int spacingMs,
                     const std::string& what);
  TAction Wait();
  TAction CloseInventory();
  TAction UntilInventoryStill();
  void PushTake(const std::string& item);
  void PushScrollTo(const std::string& item, const std::string& what);

  std::string fileName_;
  std::vector<TPlayCommand> commands_;
  size_t next_ = 0;
  const TPlayCommand* current_ = nullptr;
  std::deque<TAction> actions_;
  CInputDriver& input_;
  TFrameCapture capture_;
  bool logCommands_;
  int64_t frame_ = 0;
  bool finished_ = false;
  std::string failure_;

  bool captureRequested_ = false;
  bool captured_ = false;
  std::vector<uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  size_t saidChecked_ = 0;
};

// Lines the hero has said since the run began (text ids, in order), and how
// many lines anyone has started.
const std::vector<int>& HeroLines();
int64_t LinesStarted();
