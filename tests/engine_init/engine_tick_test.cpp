// The frame tick: the automatic quality reduction over the frame-time ring,
// the effective quality flags, the caret blink and the order of the steps.

#include "engine/engine_tick.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/engine_hooks.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/process.h"
#include "engine/quality.h"
#include "tests/support/test_support.h"

namespace {

// Feeds `count` frames of `ms` each; returns the frame (1-based, counted
// from the first of these) after which the flag went off, or 0.
int FramesUntilOff(CQualityReducer& q, int count, int ms, int shadows, int outlines,
                   bool autoQuality, bool watchOutlines) {
  for (int i = 1; i <= count; ++i) {
    bool before = watchOutlines ? q.Outlines() : q.RealShadows();
    q.Frame(ms, shadows, outlines, autoQuality);
    bool after = watchOutlines ? q.Outlines() : q.RealShadows();
    if (before && !after) return i;
  }
  return 0;
}

}  // namespace

TEST(QualityReduction, OutlinesGoFirstThenShadowsAfterAFreshWindow) {
  CQualityReducer q;
  // 25 slow frames: the 25th is stored but the inspection covers the
  // samples before it, so the reduction comes on the next frame.
  EXPECT_EQ(FramesUntilOff(q, 25, 100, -1, -1, true, true), 0);
  EXPECT_EQ(FramesUntilOff(q, 1, 16, -1, -1, true, true), 1);
  EXPECT_FALSE(q.Outlines());
  EXPECT_TRUE(q.RealShadows());
  EXPECT_EQ(q.WritePosition(), 0);
  EXPECT_FALSE(q.RingFilled());
  // The ring starts afresh: the slow frames before do not count for shadows.
  EXPECT_EQ(FramesUntilOff(q, 26, 100, -1, -1, true, false), 26);
  EXPECT_FALSE(q.RealShadows());
  EXPECT_FALSE(q.Outlines());
}

TEST(QualityReduction, SlowFramesSpreadOverAFullRingCount) {
  CQualityReducer q;
  // One slow frame in four: frame 100 completes the 25th, and once the ring
  // is full every stored sample is inspected.
  int off = 0;
  for (int i = 1; i <= 200 && !off; ++i) {
    q.Frame(i % 4 == 0 ? 71 : 70, 1, -1, true);
    if (!q.Outlines()) off = i;
  }
  EXPECT_EQ(off, 101);
  // 70 ms is not slow: a ring of 70s never reduces.
  CQualityReducer steady;
  EXPECT_EQ(FramesUntilOff(steady, 300, 70, -1, -1, true, true), 0);
}

TEST(QualityReduction, EffectiveFlagsFollowTheSettings) {
  struct {
    int shadows, outlines;
    bool autoQuality;
    bool realShadows, outlinesOn;
  } cases[] = {
      {1, 1, true, true, true},     {0, 0, true, false, false},
      {1, 1, false, false, true},  // auto-quality clear: shadows stay off
      {-1, -1, true, true, true},  // automatic: unchanged (on before any reduction)
      {-1, -1, false, false, true},
  };
  for (const auto& c : cases) {
    CQualityReducer q;
    for (int i = 0; i < 200; ++i) q.Frame(16, c.shadows, c.outlines, c.autoQuality);
    EXPECT_EQ(q.RealShadows(), c.realShadows) << c.shadows << " " << c.autoQuality;
    EXPECT_EQ(q.Outlines(), c.outlinesOn) << c.outlines;
  }
  // Fixed settings never sample: slow frames change nothing.
  CQualityReducer fixed;
  for (int i = 0; i < 200; ++i) fixed.Frame(500, 1, 1, true);
  EXPECT_TRUE(fixed.RealShadows());
  EXPECT_TRUE(fixed.Outlines());
  EXPECT_EQ(fixed.WritePosition(), 0);
  // Automatic shadows need the auto-quality flag; outlines do not.
  CQualityReducer noAuto;
  EXPECT_EQ(FramesUntilOff(noAuto, 30, 100, -1, -1, false, true), 26);
}

namespace {

std::vector<std::string> g_log;
int g_realShadows = -1, g_wantOutlines = -1;

class CLoggingProcess : public CProcess {
 public:
  void HandleEvent(const InputEvent&) override { g_log.push_back("event"); }
  void Tick() override { g_log.push_back("process"); }
};

class TickEngineTest : public testing::Test {
 protected:
  void SetUp() override {
    *TestPlatformInstance() = CTestPlatform();
    SetPlatform(TestPlatformInstance());
    EngineHooks() = TEngineHooks();
    EventQueue().Reset();
    ResetEngineClock();
    ResetEngineTick();
    EngineValues().autoQuality = true;
    g_log.clear();
    g_realShadows = g_wantOutlines = -1;
    TEngineTickSteps& s = EngineTickSteps();
    s = TEngineTickSteps();
    s.qualitySettings = [](int& shadows, int& outlines) {
      shadows = g_realShadows;
      outlines = g_wantOutlines;
    };
    RegisterProcess(&process_);
  }
  void TearDown() override {
    UnregisterProcess(&process_);
    EngineTickSteps() = TEngineTickSteps();
    EngineHooks() = TEngineHooks();
  }
  // One tick after `ms` of platform time.
  void Tick(int ms) {
    TestPlatformInstance()->now += ms;
    TickEngine();
  }
  CLoggingProcess process_;
};

}  // namespace

TEST_F(TickEngineTest, StepsRunInOrderWithEventsBeforeProcessUpdates) {
  TEngineTickSteps& s = EngineTickSteps();
  s.runScriptThreads = [] { g_log.push_back("scripts"); };
  s.blinkCaret = [](bool) { g_log.push_back("caret"); };
  s.nodePass = [](int32_t) { g_log.push_back("nodes"); };
  s.updateCharacters = [] { g_log.push_back("characters"); };
  s.transformPass = [] { g_log.push_back("transforms"); };
  s.drawScene = [] { g_log.push_back("draw"); };
  EngineHooks().uiEvent = [](const InputEvent&) { g_log.push_back("ui"); };
  InputEvent e;
  e.type = EventKeyPressed;
  EventQueue().Post(e);
  EventQueue().Post(e);
  Tick(16);
  std::vector<std::string> expected = {"ui",         "event",      "ui",    "event",
                                       "process",    "scripts",    "caret", "nodes",
                                       "characters", "transforms", "draw"};
  EXPECT_EQ(g_log, expected);
}

TEST_F(TickEngineTest, AtMostTwentyEventsATick) {
  InputEvent e;
  e.type = EventKeyPressed;
  for (int i = 0; i < 45; ++i) EventQueue().Post(e);
  std::vector<size_t> perTick;
  for (int t = 0; t < 3; ++t) {
    g_log.clear();
    Tick(16);
    perTick.push_back(size_t(std::count(g_log.begin(), g_log.end(), "event")));
  }
  EXPECT_EQ(perTick, (std::vector<size_t>{20, 20, 5}));
}

TEST_F(TickEngineTest, SlowFramesSwitchOutlinesThenShadowsOffAndTheClockStepsAtMost70) {
  for (int i = 0; i < 26; ++i) Tick(120);
  EXPECT_FALSE(EngineValues().outlines);
  EXPECT_TRUE(EngineValues().realShadows);
  EXPECT_EQ(EngineClock(), 26 * 70);
  for (int i = 0; i < 26; ++i) Tick(120);
  EXPECT_FALSE(EngineValues().realShadows);
  // The user turns shadows on again: the setting wins over the reduction.
  g_realShadows = 1;
  Tick(16);
  EXPECT_TRUE(EngineValues().realShadows);
}

TEST_F(TickEngineTest, RealShadowsOnWithAutoQualityClearStayOff) {
  EngineValues().autoQuality = false;
  g_realShadows = 1;
  g_wantOutlines = 1;
  for (int i = 0; i < 5; ++i) Tick(16);
  EXPECT_FALSE(EngineValues().realShadows);
  EXPECT_TRUE(EngineValues().outlines);
}

TEST_F(TickEngineTest, TheCaretBlinksWithAPeriodOf800) {
  static std::vector<bool> shown;
  shown.clear();
  EngineTickSteps().blinkCaret = [](bool visible) { shown.push_back(visible); };
  struct {
    int clock;
    bool visible;
  } cases[] = {{0, false},   {1, false},    {400, false}, {401, true},  {799, true},
               {800, false}, {1200, false}, {1201, true}, {2399, true}, {2400, false}};
  for (const auto& c : cases) EXPECT_EQ(CaretBlinkVisible(c.clock), c.visible) << c.clock;
  // Through the tick: 50 ms steps over two periods, so the clock reads
  // 50, 100, ... 1600.
  for (int i = 0; i < 32; ++i) Tick(50);
  ASSERT_EQ(shown.size(), 32u);
  std::string pattern;
  for (bool v : shown) pattern += v ? '#' : '.';
  EXPECT_EQ(pattern, "........#######.........#######.");
}
