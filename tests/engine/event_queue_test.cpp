/*
 * Fills the shared event queue and empties it again, either straight into the fixture's recorder
 * through TakeAll or through TickEngine, which hands out a limited batch per call. The checks
 * cover capacity, order, reentrancy, the merging of pointer moves, and the scaling of client
 * pixels to logical coordinates on the way to the processes. The engine clock is tested here too,
 * with the platform's tick count set by hand. Queue, clock, hooks and view are shared globals that
 * the fixture resets before each test.
 */
#include "engine/event_queue.h"

#include "engine/engine_tick.h"
#include "tests/engine/engine_fixture.h"

using EventQueueTest = EngineTest;

TEST_F(EventQueueTest, HoldsAtMost255AndThe256thPostIsQueueFull) {
  InputEvent e;
  e.type = EventKeyPressed;
  for (int i = 0; i < 255; ++i) {
    e.param1 = i;
    PostEvent(e);
  }
  EXPECT_EQ(EventQueue().Count(), 255);
  // 999 lies outside the 0 to 254 already posted, so the order check below would expose the
  // refused event if it had been stored.
  e.param1 = 999;
  EXPECT_FATAL(PostEvent(e), "Queue full!");
  EXPECT_EQ(EventQueue().Count(), 255);
  // The dropped event is not among those taken, and the order is kept.
  auto taken = TakeAll();
  ASSERT_EQ(taken.size(), 255u);
  for (int i = 0; i < 255; ++i) EXPECT_EQ(taken[i].param1, i);
  // After a wrap the queue still counts correctly.
  for (int i = 0; i < 10; ++i) PostEvent(e);
  EXPECT_EQ(EventQueue().Count(), 10);
}

TEST_F(EventQueueTest, AFullQueueLeavesItsFlagClearSoTheNextPostIsNotReentrant) {
  InputEvent e;
  e.type = EventWheel;
  for (int i = 0; i < 255; ++i) PostEvent(e);
  {
    // While this recorder lives, a fatal message is collected and the call returns, so the second
    // post is reached. A busy flag left set by the first refusal would turn the second message
    // into the reentrancy one.
    CFatalRecorder fatal;
    PostEvent(e);
    PostEvent(e);
    EXPECT_EQ(CFatalRecorder::Messages(), (std::vector<std::string>{"Queue full!", "Queue full!"}));
  }
}

namespace {
// A fatal handler that posts again while the queue reports that it is full:
// the post arrives while the queue is busy.
std::vector<std::string> g_fatalSeen;
// Posts only on the first message. That nested post raises its own fatal and enters this handler
// again, where the list already holds two messages, so the recursion stops there.
void PostFromFatal(const char* message) {
  g_fatalSeen.emplace_back(message);
  if (g_fatalSeen.size() == 1) {
    InputEvent e;
    e.type = EventWheel;
    PostEvent(e);
  }
}
}  // namespace

TEST_F(EventQueueTest, PostingWhileThePostIsUnderWayIsReentrant) {
  InputEvent e;
  e.type = EventWheel;
  for (int i = 0; i < 255; ++i) PostEvent(e);
  g_fatalSeen.clear();
  FatalHandler previous = SetFatalHandler(PostFromFatal);
  PostEvent(e);
  // The earlier handler goes back before the check, so that later fatal errors do not end up in
  // PostFromFatal.
  SetFatalHandler(previous);
  EXPECT_EQ(g_fatalSeen,
            (std::vector<std::string>{"Queue full!", "Reentrant error in event queue!"}));
}

TEST_F(EventQueueTest, ABurstOf45ArrivesOverThreeTicks20_20_5) {
  InputEvent e;
  e.type = EventCharTyped;
  for (int i = 0; i < 45; ++i) {
    // The parameters run from 32 to 76 without a gap, and `next` is carried across the ticks, so
    // an event lost or swapped between two batches shows up as well as one inside a batch.
    e.param1 = 32 + i;
    PostEvent(e);
  }
  std::vector<size_t> perTick;
  int next = 32;
  for (int tick = 0; tick < 4; ++tick) {
    // The recorder keeps adding to its list, so it is emptied before each tick to make its size
    // the count for that tick alone.
    recorder.events.clear();
    TickEngine();
    perTick.push_back(recorder.events.size());
    for (const InputEvent& got : recorder.events) EXPECT_EQ(got.param1, next++);
  }
  EXPECT_EQ(perTick, (std::vector<size_t>{20, 20, 5, 0}));
  EXPECT_EQ(recorder.ticks, 4);
}

TEST_F(EventQueueTest, TheUserInterfaceSeesEachEventBeforeTheProcesses) {
  // Neither the captureless hook nor the local struct can use the automatic variable `seen`, so
  // both reach it through this static pointer.
  static std::vector<std::string>* order;
  std::vector<std::string> seen;
  order = &seen;
  struct COrderProcess : CProcess {
    void HandleEvent(const InputEvent& e) override {
      order->push_back("process " + std::to_string(e.param1));
    }
    void Tick() override {}
  } process;
  RegisterProcess(&process);
  EngineHooks().uiEvent = [](const InputEvent& e) {
    order->push_back("ui " + std::to_string(e.param1));
  };
  InputEvent e;
  e.type = EventKeyPressed;
  e.param1 = 1;
  PostEvent(e);
  e.param1 = 2;
  PostEvent(e);
  TickEngine();
  // The process is a local object and must be unregistered before it goes out of scope, or the
  // engine would keep a pointer to a dead object.
  UnregisterProcess(&process);
  EXPECT_EQ(seen, (std::vector<std::string>{"ui 1", "process 1", "ui 2", "process 2"}));
}

// Events are written as type, param1, param2, param3; for pointer types the first two parameters
// are x and y.
struct TMappingCase {
  const char* name;
  TViewState view;
  InputEvent in;
  InputEvent out;
};

// The offset is taken off first, then the rest is scaled by logical size over client size less
// twice the offset. For the inset view, x = 480 gives (480 - 40) * 1920 / (960 - 80) = 960.
// Division drops the fraction: 333 * 1920 / 1000 = 639.36 becomes 639.
TEST_F(EventQueueTest, CoordinateMapping) {
  // view: viewport left, top, width, height, client width, height, logical width, height
  const TViewState stale{-1, 0, 0, 0, 960, 600, 1920, 1200};
  const TViewState computed{0, 0, 960, 600, 960, 600, 1920, 1200};
  const TViewState inset{40, 20, 880, 560, 960, 600, 1920, 1200};
  const TViewState noClient{-1, 0, 0, 0, 0, 0, 1920, 1200};
  const TMappingCase cases[] = {
      {"click in a half-size client", computed, {4, 480, 300, 7}, {4, 960, 600, 7}},
      {"stale viewport counts as origin 0,0", stale, {1, 480, 300, 0}, {1, 960, 600, 0}},
      {"every pointer type is mapped", computed, {8, 1, 2, 0}, {8, 2, 4, 0}},
      {"types 10 to 12 are mapped too", computed, {12, 10, 10, 0}, {12, 20, 20, 0}},
      {"scaling truncates", computed, {3, 1, 1, 0}, {3, 2, 2, 0}},
      {"odd pixels truncate",
       TViewState{0, 0, 1000, 700, 1000, 700, 1920, 1200},
       {1, 333, 333, 0},
       {1, 639, 570, 0}},
      {"above and left of the viewport is 0", inset, {1, 10, 5, 0}, {1, 0, 0, 0}},
      {"beyond the viewport is clamped to its size", inset, {1, 2000, 2000, 0}, {1, 1920, 1200, 0}},
      {"inside an inset viewport", inset, {4, 480, 300, 0}, {4, 960, 600, 0}},
      {"no client size: only the offset", noClient, {1, 480, 300, 0}, {1, 480, 300, 0}},
      {"wheel untouched", computed, {9, -3, 77, 0}, {9, -3, 77, 0}},
      {"leave untouched", computed, {2, 5, 6, 0}, {2, 5, 6, 0}},
      {"key untouched", computed, {16, 9, 0, 0}, {16, 9, 0, 0}},
      {"character untouched", computed, {18, 200, 0, 0}, {18, 200, 0, 0}},
  };
  for (const auto& c : cases) {
    InputEvent e = c.in;
    MapEventCoordinates(e, c.view);
    EXPECT_EQ(e, c.out) << c.name;
  }
}

TEST_F(EventQueueTest, AViewportAsWideAsTwiceItsOffsetDoesNotDivideByZero) {
  // client width - 2 * left == 0: the scaling step is skipped.
  TViewState view{480, 300, 0, 0, 960, 600, 1920, 1200};
  // Taking off the offset leaves 20 and 100, but the span between the two margins is empty in both
  // directions, so 0,0 is expected.
  InputEvent e{1, 500, 400, 0};
  MapEventCoordinates(e, view);
  EXPECT_EQ(e, (InputEvent{1, 0, 0, 0}));
}

// The difference is taken modulo 2^32 and read as signed: 0x10 - 0xFFFFFFF0 is 32 across the wrap,
// while 990 - 1000 is -10 and clamps to 0.
TEST_F(EventQueueTest, EngineClockAdvancesByTheFrameTimeClampedTo0To70) {
  struct {
    uint32_t previous, now;
    int32_t advance;
  } cases[] = {
      {1000, 1016, 16},
      {1000, 1070, 70},
      {1000, 1500, 70},
      {1000, 1000, 0},
      {1000, 990, 0},                  // a reading from the past
      {0xFFFFFFF0u, 0x00000010u, 32},  // the tick count wrapping past 2^32
  };
  for (const auto& c : cases) {
    ResetEngineClock();
    platform().now = c.previous;
    // This first advance only sets the previous reading. Whatever it adds to the clock is taken
    // out again through `before`.
    AdvanceEngineClock();
    int32_t before = EngineClock();
    platform().now = c.now;
    AdvanceEngineClock();
    EXPECT_EQ(EngineClock() - before, c.advance) << c.previous << " -> " << c.now;
  }
  EXPECT_EQ(ClampFrameAdvance(500), 70);
  EXPECT_EQ(ClampFrameAdvance(-5), 0);
}

// The reset clock starts from 0, so the first tick adds 40 and the second 56 - 40 = 16. Both stay
// below the limit of 70.
TEST_F(EventQueueTest, TheTickAdvancesTheClockOnce) {
  platform().now = 40;
  TickEngine();
  platform().now = 56;
  TickEngine();
  EXPECT_EQ(EngineClock(), 40 + 16);
}

// A burst of moves is one move at the latest position; presses, releases,
// keys and the wheel between the moves keep their place and their values.
TEST_F(EventQueueTest, AFloodOfPointerMovesIsCoalescedAndNothingElseIsDropped) {
  auto post = [](int type, int a, int b = 0) {
    InputEvent e;
    e.type = type, e.param1 = a, e.param2 = b;
    PostEvent(e);
  };
  CFatalRecorder fatal;
  // At one entry per move this would overflow the 255 places. The last move has i = 999, so x is
  // 999 % 960 = 39 and y is 999 % 600 = 399, delivered doubled as 78 and 798.
  for (int i = 0; i < 1000; ++i) post(EventPointerMoved, i % 960, i % 600);
  // The press ends the first run of moves: a later move may not be merged into one that lies
  // before it, or the press would seem to happen elsewhere.
  post(EventLeftPressed, 10, 20);
  for (int i = 0; i < 1000; ++i) post(EventPointerMoved, 5, i % 600);
  post(EventKeyPressed, 9);
  post(EventWheel, -2);
  post(EventPointerMoved, 1, 2);
  post(EventLeftReleased, 3, 4);
  // The streamed part is evaluated only when the check fails, so index 0 is read only if there is
  // a message.
  EXPECT_TRUE(CFatalRecorder::Messages().empty()) << CFatalRecorder::Messages()[0];
  std::vector<InputEvent> want = {{EventPointerMoved, 2 * (999 % 960), 2 * (999 % 600), 0},
                                  {EventLeftPressed, 20, 40, 0},
                                  {EventPointerMoved, 10, 2 * (999 % 600), 0},
                                  {EventKeyPressed, 9, 0, 0},
                                  {EventWheel, -2, 0, 0},
                                  {EventPointerMoved, 2, 4, 0},
                                  {EventLeftReleased, 6, 8, 0}};
  EXPECT_EQ(TakeAll(), want);
  // A move taken already is not changed by the next: moves after a tick queue anew.
  post(EventPointerMoved, 7, 7);
  EXPECT_EQ(EventQueue().Count(), 1);
}
