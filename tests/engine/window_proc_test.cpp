/*
 * Feeds window events to WindowProc one at a time and checks what comes out: queued input events,
 * calls recorded by the test platform, the stored view state and the debug log. TakeAll empties
 * the queue, so each call sees just what was posted since the previous one. Full screen, a playing
 * video and camera adjustment each change how the same event is handled, and the tests switch
 * these on part way through. The order of the events therefore matters within a test.
 */
#include "engine/window_proc.h"

#include "tests/engine/engine_fixture.h"
#include "video/video_player.h"

namespace {

TWindowEvent Key(TWindowEvent::Kind kind, int key, int mods = 0) {
  TWindowEvent e;
  e.kind = kind;
  e.key = key;
  e.mods = mods;
  return e;
}

TWindowEvent Button(TWindowEvent::Kind kind, int button, int x, int y, bool nonClient = false) {
  TWindowEvent e = WinEvent(kind, x, y);
  e.button = button;
  e.nonClient = nonClient;
  return e;
}

// Counts the calls the window procedure makes on a player. PollVideo keeps returning 1, which
// leaves the loop in its playing state while the events are sent.
class CSkipCountingPlayer : public IVideoPlayer {
 public:
  int skips = 0, graphEvents = 0, repaints = 0, fits = 0;
  int StartVideo() override { return 1; }
  int PollVideo() override { return 1; }
  void HandleGraphEvents() override { ++graphEvents; }
  void SkipVideo() override { ++skips; }
  void UpdateVideoWindow(int, int) override { ++fits; }
  void Repaint() override { ++repaints; }
};

// Drives the loop from state 0 into state 3 with a player that keeps playing.
void EnterVideoState(CTestPlatform& platform) {
  RequestVideo("Intro");
  // The loop needs more than one pass to get there, and has no limit on passes: it ends when the
  // playing state is reached or the assertion returns from this helper.
  while (LoopState() != LoopPlayingVideo) {
    ASSERT_TRUE(platform.events.empty());
    MainLoopPass();
  }
}

}  // namespace

using WindowProcTest = EngineTest;

TEST_F(WindowProcTest, KeyMap) {
  struct {
    // The expected code, with -1 for a key that maps to nothing. Codes are not unique: left and
    // both keypad keys share 4. The two paste shortcuts need exactly their one modifier, so an
    // extra Shift, Ctrl or Alt gives -1.
    int key, mods, code;
  } cases[] = {
      {KeyEscape, 0, 0},
      {KeyF5, 0, 1},
      {KeyF6, 0, 2},
      {KeyLeft, 0, 4},
      {KeyUp, 0, 5},
      {KeyRight, 0, 6},
      {KeyDown, 0, 7},
      {KeySpace, 0, 8},
      {KeyEnter, 0, 9},
      {KeyTab, 0, 10},
      {KeyDelete, 0, 12},
      {KeyBackspace, 0, 13},
      {KeyHome, 0, 14},
      {KeyEnd, 0, 15},
      {KeyPadPlus, 0, 4},
      {KeyPadMinus, 0, 4},
      {KeyV, ModCtrl, 16},
      {KeyV, 0, -1},
      {KeyV, ModCtrl | ModShift, -1},
      {KeyV, ModCtrl | ModAlt, -1},
      {KeyInsert, ModShift, 16},
      {KeyInsert, 0, -1},
      {KeyInsert, ModShift | ModCtrl, -1},
      {KeyInsert, ModShift | ModAlt, -1},
      {KeyOther, 0, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(MapKey(c.key, c.mods), c.code) << c.key << "/" << c.mods;

  WindowProc(Key(TWindowEvent::KeyDown, KeyEnter));
  WindowProc(Key(TWindowEvent::KeyUp, KeyEnter));
  WindowProc(Key(TWindowEvent::KeyDown, KeyOther));
  auto events = TakeAll();
  // Three events go in but two come out, since a key that maps to -1 posts nothing. Type 16 is a
  // press and 17 a release, with the code in the first parameter.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0], (InputEvent{16, 9, 0, 0}));
  EXPECT_EQ(events[1], (InputEvent{17, 9, 0, 0}));
}

TEST_F(WindowProcTest, PointerEventsAreMappedAndAReleaseReportsTheLastSeenPosition) {
  WindowProc(WinEvent(TWindowEvent::MouseMove, 100, 50));
  WindowProc(Button(TWindowEvent::ButtonDown, 0, 480, 300));
  WindowProc(Button(TWindowEvent::ButtonUp, 0, 700, 500));  // its own position is ignored
  WindowProc(Button(TWindowEvent::ButtonDown, 1, 10, 20));
  WindowProc(WinEvent(TWindowEvent::MouseMove, 30, 40));
  WindowProc(Button(TWindowEvent::ButtonUp, 1, 0, 0));
  WindowProc(Button(TWindowEvent::ButtonDown, 2, 1, 2));
  WindowProc(Button(TWindowEvent::ButtonUp, 2, 9, 9));
  WindowProc(Button(TWindowEvent::ButtonDown, 3, 9, 9));  // a fourth button posts nothing
  auto events = TakeAll();
  // Positions come out doubled, as 480,300 becomes 960,600. A press also updates the last seen
  // position, so the first release reports 960,600; the second reports the move to 30,40 that came
  // after its press, hence 60,80.
  std::vector<InputEvent> expected = {
      {1, 200, 100, 0}, {4, 960, 600, 0}, {3, 960, 600, 0}, {6, 20, 40, 0},
      {1, 60, 80, 0},   {5, 60, 80, 0},   {8, 2, 4, 0},     {7, 2, 4, 0},
  };
  EXPECT_EQ(events, expected);
}

TEST_F(WindowProcTest, WheelStepsAreTruncatedTowardZero) {
  for (int distance : {120, 240, -120, 119, -119, -250, 360})
    WindowProc(WinEvent(TWindowEvent::Wheel, distance));
  std::vector<int> steps;
  for (const InputEvent& e : TakeAll()) {
    EXPECT_EQ(e.type, EventWheel);
    steps.push_back(e.param1);
  }
  // One step is 120 units and the remainder is dropped: -250 gives -2, not -3. A distance of 119
  // still posts an event, with 0 steps.
  EXPECT_EQ(steps, (std::vector<int>{1, 2, -1, 0, 0, -2, 3}));
}

TEST_F(WindowProcTest, NonClientPointerInputCountsOnlyInFullScreen) {
  WindowProc(Button(TWindowEvent::ButtonDown, 0, 5, 5, true));
  WindowProc(Button(TWindowEvent::ButtonUp, 0, 5, 5, true));
  EXPECT_TRUE(TakeAll().empty());
  // The same press that was dropped in the windowed state is now posted.
  platform().fullScreen = true;
  WindowProc(Button(TWindowEvent::ButtonDown, 0, 5, 5, true));
  EXPECT_EQ(TakeAll().size(), 1u);
}

TEST_F(WindowProcTest, LeaveAfterAMovePostsOnceAndOnlyWindowed) {
  WindowProc(WinEvent(TWindowEvent::Leave));  // no move before: no leave requested
  WindowProc(WinEvent(TWindowEvent::MouseMove, 1, 1));
  WindowProc(WinEvent(TWindowEvent::Leave));
  WindowProc(WinEvent(TWindowEvent::Leave));
  platform().fullScreen = true;
  WindowProc(WinEvent(TWindowEvent::MouseMove, 1, 1));
  WindowProc(WinEvent(TWindowEvent::Leave));
  auto events = TakeAll();
  // Two moves and one leave. The second leave in a row posts nothing because no move came between
  // them, and the full-screen one posts nothing even after a move.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], (InputEvent{2, 0, 0, 0}));
  EXPECT_EQ(events[2].type, EventPointerMoved);
  int leaves = 0;
  for (const auto& line : platform().debugLines) leaves += line == "Mouse leaves";
  EXPECT_EQ(leaves, 1);
}

TEST_F(WindowProcTest, WhileAVideoPlaysOnlyCharactersAreQueuedAndEscapeSkips) {
  CSkipCountingPlayer player;
  SetVideoPlayer(&player);
  EnterVideoState(platform());
  WindowProc(WinEvent(TWindowEvent::MouseMove, 10, 10));
  WindowProc(Button(TWindowEvent::ButtonDown, 0, 10, 10));
  WindowProc(Button(TWindowEvent::ButtonUp, 0, 10, 10));
  WindowProc(WinEvent(TWindowEvent::Wheel, 120));
  WindowProc(Key(TWindowEvent::KeyDown, KeySpace));
  WindowProc(Key(TWindowEvent::KeyDown, KeyEscape));
  WindowProc(Key(TWindowEvent::KeyUp, KeyEscape));
  WindowProc(WinEvent(TWindowEvent::Char, 'a'));
  WindowProc(WinEvent(TWindowEvent::Char, 13));  // below 32: nothing
  WindowProc(WinEvent(TWindowEvent::Char, 0xE9));
  WindowProc(WinEvent(TWindowEvent::Paint));
  WindowProc(WinEvent(TWindowEvent::GraphNotify));
  WindowProc(WinEvent(TWindowEvent::Size, 800, 500));
  auto events = TakeAll();
  // The character code goes through unchanged, also above 127. Pointer, wheel and key events leave
  // no trace in the queue.
  EXPECT_EQ(events, (std::vector<InputEvent>{{18, 'a', 0, 0}, {18, 0xE9, 0, 0}}));
  EXPECT_EQ(player.skips, 2);
  EXPECT_EQ(player.repaints, 1);
  EXPECT_EQ(player.graphEvents, 1);
  EXPECT_EQ(player.fits, 1);
}

TEST_F(WindowProcTest, SizeStoresTheClientAndRedrawsOnceAfterTheFirstFrame) {
  // Before any frame: no redraw.
  WindowProc(WinEvent(TWindowEvent::Size, 800, 500));
  EXPECT_EQ(platform().swaps, 0);
  EXPECT_EQ(ViewState().clientWidth, 800);
  // -1 marks a viewport still to be worked out; drawing a frame fills it in.
  EXPECT_EQ(ViewState().viewportLeft, -1);
  DrawAndPresentFrame();
  EXPECT_EQ(ViewState().viewportWidth, 800);
  EXPECT_EQ(platform().swaps, 1);
  // Minimising reports 0 x 0: logged, nothing stored.
  WindowProc(WinEvent(TWindowEvent::Size, 0, 0));
  EXPECT_EQ(ViewState().clientWidth, 800);
  EXPECT_EQ(platform().swaps, 1);
  platform().fullScreen = true;  // no aspect rule in full screen
  // 1000 x 300 is far from 1.6, so a windowed client would have been corrected instead of stored.
  WindowProc(WinEvent(TWindowEvent::Size, 1000, 300));
  EXPECT_EQ(ViewState().clientWidth, 1000);
  EXPECT_EQ(ViewState().clientHeight, 300);
  // The redraw recomputed the stale viewport.
  EXPECT_EQ(ViewState().viewportLeft, 0);
  EXPECT_EQ(ViewState().viewportWidth, 1000);
  EXPECT_EQ(platform().swaps, 2);
  EXPECT_EQ(platform().debugLines[0], "WM_SIZE 800,500");
}

TEST_F(WindowProcTest, AResizeFromTheRightEdgeTo960KeepsTheArtRatio) {
  // The starting size is already 1.6, and the work area leaves 2544 x 1401 for the client, so the
  // cap plays no part below.
  ViewState().clientWidth = 1920;
  ViewState().clientHeight = 1200;
  platform().clientX = 0;
  platform().clientY = 0;
  platform().frameWidth = 16;
  platform().frameHeight = 39;
  platform().workWidth = 2560;
  platform().workHeight = 1440;
  WindowProc(WinEvent(TWindowEvent::Size, 960, 1200));
  ASSERT_EQ(platform().clientRectsSet.size(), 1u);
  EXPECT_EQ(platform().clientRectsSet[0].width, 960);
  // The width is kept and the height follows: 960 / 1.6 = 600.
  EXPECT_EQ(platform().clientRectsSet[0].height, 600);
  // The size the rule asked for arrives and is taken as it is.
  WindowProc(WinEvent(TWindowEvent::Size, 960, 600));
  // Still one request: a size that already has the ratio must not trigger another, or each
  // correction would cause the next.
  EXPECT_EQ(platform().clientRectsSet.size(), 1u);
  EXPECT_EQ(ViewState().clientWidth, 960);
  EXPECT_EQ(ViewState().clientHeight, 600);
  // A drag of the bottom edge to 500 gives 800 x 500.
  WindowProc(WinEvent(TWindowEvent::Size, 960, 500));
  ASSERT_EQ(platform().clientRectsSet.size(), 2u);
  // Here the height is kept and the width follows: 500 * 1.6 = 800.
  EXPECT_EQ(platform().clientRectsSet[1].width, 800);
  EXPECT_EQ(platform().clientRectsSet[1].height, 500);
}

TEST_F(WindowProcTest, CameraAdjustmentMovesOffsetsOnPressAndRelease) {
  // Static so that the lambda below can count without a capture; it outlives the test body, hence
  // the separate reset.
  static int recomputes;
  recomputes = 0;
  CameraAdjustment().enabled = true;
  CameraAdjustment().recompute = [] { ++recomputes; };
  for (int key : {KeyLeft, KeyUp, KeyUp, KeyPadPlus}) {
    WindowProc(Key(TWindowEvent::KeyDown, key));
    WindowProc(Key(TWindowEvent::KeyUp, key));
  }
  WindowProc(Key(TWindowEvent::KeyDown, KeySpace));  // other keys still post
  // Press and release each move an offset by 100: one left stroke gives 200, two up strokes -400,
  // one keypad plus -200. Four strokes make eight recomputes.
  EXPECT_EQ(CameraAdjustment().horizontal, 200);
  EXPECT_EQ(CameraAdjustment().vertical, -400);
  EXPECT_EQ(CameraAdjustment().distance, -200);
  EXPECT_EQ(recomputes, 8);
  EXPECT_EQ(TakeAll(), (std::vector<InputEvent>{{16, 8, 0, 0}}));
  CameraAdjustment().enabled = false;
  WindowProc(Key(TWindowEvent::KeyDown, KeyRight));
  WindowProc(Key(TWindowEvent::KeyDown, KeyPadMinus));
  EXPECT_EQ(CameraAdjustment().horizontal, 200);
  // With adjustment off, the same kinds of key post their codes again and the offsets stay put.
  EXPECT_EQ(TakeAll(), (std::vector<InputEvent>{{16, 6, 0, 0}, {16, 4, 0, 0}}));
}

TEST_F(WindowProcTest, ActivationMinimisingAndClosing) {
  WindowProc(WinEvent(TWindowEvent::Minimized));
  WindowProc(WinEvent(TWindowEvent::Activate, 1));
  WindowProc(WinEvent(TWindowEvent::Activate, 0));
  // Losing activation minimises the window in full screen only. The log shows too that it does not
  // pause: PAUSE comes from minimising, UNPAUSE from becoming active.
  EXPECT_EQ(platform().minimizes, 0);
  platform().fullScreen = true;
  WindowProc(WinEvent(TWindowEvent::Activate, 0));
  EXPECT_EQ(platform().minimizes, 1);
  EXPECT_EQ(platform().debugLines,
            (std::vector<std::string>{"TGEngine is minimized, pausing", "**** PAUSE",
                                      "TGEngine is active", "**** UNPAUSE",
                                      "TGEngine is not active", "TGEngine is not active"}));
  static int saves;
  saves = 0;
  EngineHooks().exitSave = [] { ++saves; };
  WindowProc(WinEvent(TWindowEvent::Destroy));
  EXPECT_EQ(saves, 1);
  // After the window is destroyed, the next pass returns true.
  EXPECT_TRUE(MainLoopPass());
}
