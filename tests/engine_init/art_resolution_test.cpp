// The window keeps the ratio of the art resolution the archives offer, not
// a fixed one: the engine initialised on a game folder through the runtime.

#include <gtest/gtest.h>

#include <string>

#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "engine/window_proc.h"
#include "runtime/engine_runtime.h"
#include "tests/engine_init/wide_game.h"
#include "tests/support/test_support.h"

TEST(ArtResolution, AWindowOfA1280x720GameResizedTo800x600Becomes800x450) {
  CTempDir game, user;
  std::string error;
  ASSERT_TRUE(WriteWideGame(game.path(), error, true)) << error;
  *TestPlatformInstance() = CTestPlatform();
  CTestPlatform& platform = *TestPlatformInstance();
  // The engine is told that a window and context exist already, so this case runs on the test
  // platform and opens no real window.
  platform.window = platform.context = true;
  platform.workWidth = 2560, platform.workHeight = 1440;
  SetPlatform(&platform);
  ResetWindowProc();
  InstallEngineRuntime();
  SetStartScene("");
  // Held in a named string because init stores only the pointer from c_str(), which must stay
  // valid through InitEngine.
  const std::string gameDir = game.path() + "/";
  TInitEngine init;
  init.gameDir = gameDir.c_str();
  init.userDir = user.path().c_str();
  init.width = 1280, init.height = 720;
  InitEngine(init);
  EXPECT_EQ(ViewState().artWidth, 1280);
  EXPECT_EQ(ViewState().artHeight, 720);

  // The client starts at the art's own size, so the event below changes both dimensions.
  platform.clientWidth = 1280, platform.clientHeight = 720;
  WindowProc([] {
    TWindowEvent e;
    e.kind = TWindowEvent::Size;
    e.x = 800, e.y = 600;
    return e;
  }());
  ASSERT_EQ(platform.clientRectsSet.size(), 1u);
  EXPECT_EQ(platform.clientRectsSet[0].width, 800);
  // 800 * 720 / 1280 = 450. A fixed ratio of 1.6 would give 500, so this number tells the two
  // apart.
  EXPECT_EQ(platform.clientRectsSet[0].height, 450);
}
