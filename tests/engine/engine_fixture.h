#pragma once
// A fresh engine core on a fresh test platform for every test: empty queue,
// clock at 0, main loop in state 0, no hooks, a 960x600 client.

#include <gtest/gtest.h>

#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_hooks.h"
#include "engine/event_queue.h"
#include "engine/main_loop.h"
#include "engine/process.h"
#include "engine/window_proc.h"
#include "tests/support/test_support.h"

// Records every event the frame tick delivers.
class CRecordingProcess : public CProcess {
 public:
  std::vector<InputEvent> events;
  int ticks = 0;
  void HandleEvent(const InputEvent& event) override { events.push_back(event); }
  void Tick() override { ++ticks; }
};

class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    *TestPlatformInstance() = CTestPlatform();
    platform().window = platform().context = true;
    SetPlatform(TestPlatformInstance());
    EngineHooks() = TEngineHooks();
    EventQueue().Reset();
    ViewState() = TViewState();
    ViewState().clientWidth = 960;
    ViewState().clientHeight = 600;
    CameraAdjustment() = TCameraAdjustment();
    ResetEngineClock();
    ResetMainLoop();
    ResetWindowProc();
    SetVideoPlayer(nullptr);
    RegisterProcess(&recorder);
  }
  void TearDown() override {
    UnregisterProcess(&recorder);
    SetVideoPlayer(nullptr);
    SetLogFile("");  // a start-up under test opened one in its temporary folder
  }
  CTestPlatform& platform() { return *TestPlatformInstance(); }
  // Takes what one tick would take.
  std::vector<InputEvent> TakeAll() {
    recorder.events.clear();
    while (EventQueue().Take(DeliverEvent) > 0) {
    }
    return recorder.events;
  }

  CRecordingProcess recorder;
};

inline TWindowEvent WinEvent(TWindowEvent::Kind kind, int x = 0, int y = 0) {
  TWindowEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  return e;
}

inline bool operator==(const InputEvent& a, const InputEvent& b) {
  return a.type == b.type && a.param1 == b.param1 && a.param2 == b.param2 && a.param3 == b.param3;
}
inline std::ostream& operator<<(std::ostream& out, const InputEvent& e) {
  return out << "{" << e.type << "," << e.param1 << "," << e.param2 << "," << e.param3 << "}";
}
