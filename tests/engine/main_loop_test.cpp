/*
 * Steps the main loop pass by pass on the test platform and follows a video request through its
 * states: running, leaving GL, starting the video, playing it, and running again. A frame hook
 * makes the request during frame 2, and a fake player notes what it finds when started. The
 * failure cases check that a request is dropped when the context cannot be given up, and that the
 * process exits when the context cannot be had back.
 */
#include "engine/main_loop.h"

#include "tests/engine/engine_fixture.h"
#include "video/video_player.h"

namespace {

// Stands in for the real player and records the clock, the pending name and the presence of the
// context at the moment of the start, as all three change later.
class CFakePlayer : public IVideoPlayer {
 public:
  CTestPlatform* platform = nullptr;
  bool startSucceeds = true;
  int playPolls = 3;  // polls that report "still playing"
  int starts = 0, polls = 0;
  uint32_t startedAt = 0;
  std::string startedWith;
  bool contextAtStart = true;
  int StartVideo() override {
    ++starts;
    startedAt = platform->now;
    startedWith = PendingVideo();
    contextAtStart = platform->context;
    return startSucceeds ? 1 : 0;
  }
  // With playPolls at 3, the polls numbered 0, 1 and 2 report playing and the fourth reports the
  // end, so a complete clip leaves `polls` at 4.
  int PollVideo() override { return polls++ < playPolls ? 1 : 0; }
  void HandleGraphEvents() override {}
  void SkipVideo() override {}
  void UpdateVideoWindow(int, int) override {}
  void Repaint() override {}
};

class MainLoopTest : public EngineTest {
 protected:
  void SetUp() override {
    // The base set-up has to run first: it clears the hooks and the video player, and would wipe
    // out what is installed below.
    EngineTest::SetUp();
    // Restart runs this again on the same object, so the player and the frame count must be put
    // back by hand.
    player = CFakePlayer();
    frames = 0;
    player.platform = &platform();
    SetVideoPlayer(&player);
    static MainLoopTest* self;
    // The hook captures nothing and finds the current test through this pointer, which is set anew
    // each time because every test has its own fixture object.
    self = this;
    // A video is requested during the tick of frame 2.
    EngineHooks().frameDrawn = [] {
      if (++self->frames == 2) {
        RequestVideo("Intro");
        self->requestedAt = self->platform().now;
      }
    };
    static int releases;
    releases = 0;
    releasesPtr = &releases;
    EngineHooks().releaseGpuResources = [] { ++releases; };
  }
  void Restart() {
    TearDown();
    SetUp();
  }
  // Passes until the state is `state` (at most `limit`); the clock at that moment.
  uint32_t RunUntil(int state, int limit = 200) {
    // Stops as soon as the state is reached, without a further pass; the limit keeps a loop that
    // never gets there from hanging the test.
    for (int i = 0; i < limit && LoopState() != state; ++i) MainLoopPass();
    EXPECT_EQ(LoopState(), state);
    return platform().now;
  }

  CFakePlayer player;
  int frames = 0;
  uint32_t requestedAt = 0;
  int* releasesPtr = nullptr;
};

}  // namespace

TEST_F(MainLoopTest, AVideoPlaysAfterTwoWaitsOfMoreThan100msAndTheContextComesBack) {
  platform().now = 1000;
  uint32_t leaving = RunUntil(LoopLeavingGL);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(platform().swaps, 2);  // the requesting frame was presented
  EXPECT_EQ(*releasesPtr, 1);
  // Equal times show that no sleep came between the request and the change of state.
  EXPECT_EQ(leaving, requestedAt);
  uint32_t starting = RunUntil(LoopStartingVideo);
  EXPECT_GT(starting - leaving, 100u);
  // The clock moves on in sleeps of kLoopSleepMs, so a wait of more than 100 ms may overshoot by
  // one sleep at the most.
  EXPECT_LE(starting - leaving, 100u + kLoopSleepMs);
  EXPECT_FALSE(platform().context);
  RunUntil(LoopPlayingVideo);
  EXPECT_EQ(player.starts, 1);
  EXPECT_EQ(player.startedWith, "Intro");
  EXPECT_FALSE(player.contextAtStart);
  EXPECT_GT(player.startedAt - starting, 100u);
  EXPECT_GE(player.startedAt - requestedAt, 200u);
  EXPECT_STREQ(PendingVideo(), "");
  // No frames while the clip plays; the context returns when it ends.
  RunUntil(LoopRunning);
  EXPECT_EQ(player.polls, 4);
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(platform().context);
  MainLoopPass();
  EXPECT_EQ(frames, 3);
  for (int sleep : platform().sleeps) EXPECT_EQ(sleep, kLoopSleepMs);
}

// Each of the first three passes handles one window event and neither draws nor sleeps. The fourth
// finds none left, runs the frame, and its tick delivers all three characters.
TEST_F(MainLoopTest, WindowEventsAreDrainedBeforeAFrameRuns) {
  for (int i = 0; i < 3; ++i) platform().events.push_back(WinEvent(TWindowEvent::Char, 'x'));
  MainLoopPass();
  MainLoopPass();
  MainLoopPass();
  EXPECT_EQ(frames, 0);
  EXPECT_TRUE(platform().sleeps.empty());
  MainLoopPass();
  EXPECT_EQ(frames, 1);
  EXPECT_EQ(recorder.events.size(), 3u);
}

TEST_F(MainLoopTest, APlayerThatFailsToStartLeavesTheGameRunningWithTheContextBack) {
  player.startSucceeds = false;
  RunUntil(LoopStartingVideo);
  RunUntil(LoopRunning);
  EXPECT_EQ(player.starts, 1);
  EXPECT_TRUE(platform().context);
  EXPECT_STREQ(PendingVideo(), "");
  MainLoopPass();
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(LoopState(), LoopRunning);
}

TEST_F(MainLoopTest, NoPlayerCountsAsAFailedStart) {
  SetVideoPlayer(nullptr);
  RunUntil(LoopStartingVideo);
  RunUntil(LoopRunning);
  EXPECT_TRUE(platform().context);
  EXPECT_STREQ(PendingVideo(), "");
}

TEST_F(MainLoopTest, FailuresToGiveUpTheContextDropTheRequest) {
  struct {
    bool failRelease, failDelete;
  } cases[] = {{true, false}, {false, true}};
  for (const auto& c : cases) {
    Restart();
    RunUntil(LoopLeavingGL);
    // The failure is switched on only once the loop is about to give up the context, so the two
    // frames before it run normally.
    platform().failMakeCurrent = c.failRelease;
    platform().failDeleteContext = c.failDelete;
    RunUntil(LoopRunning);
    platform().failMakeCurrent = false;
    EXPECT_STREQ(PendingVideo(), "");
    EXPECT_TRUE(platform().context);
    EXPECT_EQ(player.starts, 0);
    MainLoopPass();
    // Frame 2 made the request and no frame ran during the attempt, so the pass above draws frame
    // 3.
    EXPECT_EQ(frames, 3);
  }
}

TEST_F(MainLoopTest, LosingTheContextForGoodEndsTheProcessWithExitCode1) {
  enum { FailedStart, AfterTheClip, FailedDeleteAndRestore };
  for (int which : {FailedStart, AfterTheClip, FailedDeleteAndRestore}) {
    Restart();
    player.startSucceeds = which != FailedStart;
    if (which == FailedDeleteAndRestore) {
      platform().failDeleteContext = true;
      platform().failRestoreContext = true;
    } else {
      // This can be set from the start because the fixture begins with a context; creating one is
      // first needed after the player has been started, hence one start in these two cases.
      platform().failCreateContext = true;
    }
    try {
      for (int i = 0; i < 100; ++i) MainLoopPass();
      ADD_FAILURE() << "no exit, case " << which;
    } catch (const TProcessExit& exit) {
      EXPECT_EQ(exit.code, 1) << which;
      EXPECT_EQ(player.starts, which == FailedDeleteAndRestore ? 0 : 1) << which;
    }
  }
}

TEST_F(MainLoopTest, TheQuitMessageEndsTheLoopWithExitingOK) {
  platform().events.push_back(WinEvent(TWindowEvent::Destroy));
  EXPECT_EQ(RunMainLoop(), 0);
  EXPECT_EQ(platform().debugLines.back(), "Exiting O.K.");
}
