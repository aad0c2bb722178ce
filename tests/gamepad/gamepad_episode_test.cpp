// The episode played with SDL's virtual gamepad alone: a new game chosen in
// the menu with the D-pad and the south button, the intro clicked through,
// the pointer steered with the left stick onto the box and the box taken,
// then Start opens the menu, the D-pad and south button continue, and the
// game goes on in the same room with the box carried.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/engine_hooks.h"
#include "engine/event_queue.h"
#include "engine/startup.h"
#include "engine/window_proc.h"
#include "platform/sdl/sdl_platform.h"
#include "runtime/engine_runtime.h"
#include "runtime/play_queries.h"
#include "runtime/play_session.h"
#include "tests/support/test_support.h"

namespace {

constexpr const char* kBox = "pKrabice";
constexpr const char* kBoxItem = "I.It_Krabice";
constexpr int kNewGame = 100046, kContinue = 100047;

enum TStep {
  StepMenu,      // the menu shows its main page: D-pad onto "new game"
  StepNewGame,   // the pointer is on it: south button
  StepIntro,     // in the home scene: lines skipped with east, waits clicked with south
  StepSteer,     // the stick steers the pointer onto the box
  StepTake,      // south takes it
  StepToMenu,    // Start opens the menu
  StepContinue,  // D-pad onto "continue", south
  StepBack,      // in the home scene again, the box still carried
  StepDone,
};

struct TDriver {
  SDL_Joystick* pad = nullptr;
  int step = StepMenu;
  int frame = 0;
  int waitUntil = 0;  // no action before this frame
  int held = -1;      // a button held down, released on the next action frame
  std::string log;
  bool carriedAfterTake = false;
  bool sceneAfterReturn = false;
};
TDriver g_driver;

bool Idle() {
  return BusyScripts().empty() && BusyDelayedCalls().empty() && BusyHero().empty() &&
         UnsettledInterface().empty();
}

// The pointer in logical units, as the engine last saw it.
TPoint Pointer() {
  int x, y;
  LastPointerPosition(x, y);
  InputEvent e{EventPointerMoved, x, y, 0};
  MapEventCoordinates(e, ViewState());
  return {e.param1, e.param2};
}

void Button(int button) {
  SDL_JoystickSetVirtualButton(g_driver.pad, button, 1);
  g_driver.held = button;
  g_driver.waitUntil = g_driver.frame + 3;
}

bool PointerOn(int textId) {
  TPoint centre;
  bool enabled;
  std::string failure;
  if (!MenuButtonPoint(textId, centre, enabled, failure) || !enabled) return false;
  const TPoint p = Pointer();
  return std::abs(p.x - centre.x) < 40 && std::abs(p.y - centre.y) < 30;
}

void Drive() {
  TDriver& d = g_driver;
  ++d.frame;
  if (d.frame > 20000) {
    d.log += "gave up at step " + std::to_string(d.step) + "\n";
    TWindowEvent close;
    close.kind = TWindowEvent::Destroy;
    WindowProc(close);
    return;
  }
  if (d.held >= 0 && d.frame >= d.waitUntil - 1) {
    SDL_JoystickSetVirtualButton(d.pad, d.held, 0);
    d.held = -1;
    d.waitUntil = d.frame + 6;
    return;
  }
  if (d.frame < d.waitUntil || d.held >= 0) return;
  const std::string scene = CurrentSceneName();
  switch (d.step) {
    case StepMenu:
    case StepContinue: {
      const int target = d.step == StepMenu ? kNewGame : kContinue;
      if (scene != "Menu" || !MenuPageActive() || !Idle()) return;
      if (PointerOn(target)) {
        Button(SDL_CONTROLLER_BUTTON_A);
        d.step = d.step == StepMenu ? StepIntro : StepBack;
      } else {
        Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
      }
      return;
    }
    case StepIntro:
      if (scene != "Doma") return;
      if (AnyLinePlaying()) {
        Button(SDL_CONTROLLER_BUTTON_B);  // skips the line
      } else if (ScriptWaitsForClick()) {
        Button(SDL_CONTROLLER_BUTTON_A);
      } else if (Idle() && InterfaceInteractive()) {
        TPoint box;
        std::string failure;
        if (HotspotPoint(kBox, box, failure)) d.step = StepSteer;
      }
      return;
    case StepSteer: {
      TPoint box;
      std::string failure;
      if (!HotspotPoint(kBox, box, failure)) return;
      const TPoint p = Pointer();
      const int dx = box.x - p.x, dy = box.y - p.y;
      auto axis = [](int error) {
        // Full deflection far away, gentler near the target.
        double v = std::clamp(error / 300.0, -1.0, 1.0);
        if (v != 0 && std::abs(v) < 0.35) v = v < 0 ? -0.35 : 0.35;
        return Sint16(v * 32767);
      };
      if (std::abs(dx) <= 12 && std::abs(dy) <= 12) {
        SDL_JoystickSetVirtualAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        d.step = StepTake;
        d.waitUntil = d.frame + 2;
        return;
      }
      SDL_JoystickSetVirtualAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTX,
                                 std::abs(dx) <= 12 ? 0 : axis(dx));
      SDL_JoystickSetVirtualAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTY,
                                 std::abs(dy) <= 12 ? 0 : axis(dy));
      return;
    }
    case StepTake:
      if (ItemCarried(kBoxItem)) {
        d.carriedAfterTake = true;
        d.step = StepToMenu;
      } else if (Idle()) {
        Button(SDL_CONTROLLER_BUTTON_A);
        d.waitUntil = d.frame + 3;
      }
      return;
    case StepToMenu:
      if (!Idle()) return;
      Button(SDL_CONTROLLER_BUTTON_START);
      d.step = StepContinue;
      return;
    case StepBack:
      if (scene != "Doma" || !Idle()) return;
      d.sceneAfterReturn = ItemCarried(kBoxItem);
      d.step = StepDone;
      {
        TWindowEvent close;
        close.kind = TWindowEvent::Destroy;
        WindowProc(close);
      }
      return;
    default:
      return;
  }
}

}  // namespace

TEST(GamepadEpisode, AMenuRoundTripAndTakingTheBoxWithTheVirtualGamepadAlone) {
  const std::string game = std::string(getenv("TG_BINARY_DIR")) + "/game";
  if (!std::filesystem::exists(game + "/resource.res")) GTEST_SKIP() << "no game folder";
  CTempDir user;
  IPlatform& previous = Platform();
  std::unique_ptr<IPlatform> sdl = CreateSdlPlatform();
  SetPlatform(sdl.get());
  InstallEngineRuntime();
  SetStartScene("");
  SetDefaultScene("\\Scenes\\Demo\\Demo.scn");

  // The gamepad is there before the game starts, as a player's would be.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  g_driver = TDriver();
  g_driver.pad = SDL_JoystickOpen(index);
  ASSERT_NE(g_driver.pad, nullptr);
  EngineHooks().frameStarting = Drive;

  // A fixed step without a driver: the engine's clock is deterministic and
  // the frames run at once, while the window system's input still counts.
  TDriveOptions drive;
  drive.fixedStep = 16;
  drive.gameDir = game;
  IPlatform* driven = BeginDrivenSession(*sdl, drive, {});
  ASSERT_NE(driven, nullptr);
  SetPlatform(driven);
  TStartOptions start;
  start.gameDir = game;
  start.windowMode = 0;
  start.userDir = user.path();
  const int code = EndDrivenSession(RunGame(start));
  UnloadScenesAtExit();
  EngineHooks().frameStarting = nullptr;

  EXPECT_EQ(code, 0);
  EXPECT_EQ(g_driver.step, StepDone) << g_driver.log << "stopped at frame " << g_driver.frame;
  EXPECT_TRUE(g_driver.carriedAfterTake) << "the box was taken with the gamepad";
  EXPECT_TRUE(g_driver.sceneAfterReturn) << "back from the menu, the box is still carried";
  SDL_JoystickClose(g_driver.pad);
  SDL_JoystickDetachVirtual(index);
  SetPlatform(&previous);
  sdl.reset();
}
