// The platform's side: controller buttons and the left stick become the
// window events of a mouse and keyboard.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sdl/sdl_gamepad.h"
#include "platform/sdl/sdl_platform.h"

namespace {

// Every event waiting now.
std::vector<TWindowEvent> Drain(IPlatform& platform) {
  // The count of 1000 bounds the loop, so a platform that keeps producing events cannot hang a
  // test. Events are taken off the queue, which is why tests also call this just to discard what
  // setup left behind or to let the platform notice a device change.
  std::vector<TWindowEvent> out;
  TWindowEvent e;
  for (int i = 0; i < 1000 && platform.PollEvent(e); ++i) out.push_back(e);
  return out;
}

// The events of a button pressed and released, without pointer moves.
std::vector<TWindowEvent> Press(IPlatform& platform, SDL_Joystick* pad, int button) {
  std::vector<TWindowEvent> out;
  // SDL applies a virtual button's state at its next joystick update, so the press has to be
  // drained before the release is set. Setting 1 and then 0 without polling in between would leave
  // no change to report.
  for (int state : {1, 0}) {
    SDL_JoystickSetVirtualButton(pad, button, Uint8(state));
    // The window system may send moves, paints, activation and size events at a moment of its own
    // choosing. They are left out because callers compare the exact number of events, two for a
    // mapped button and none for an unmapped one.
    for (const TWindowEvent& e : Drain(platform))
      if (e.kind != TWindowEvent::MouseMove && e.kind != TWindowEvent::Paint &&
          e.kind != TWindowEvent::Activate && e.kind != TWindowEvent::Size)
        out.push_back(e);
  }
  return out;
}

}  // namespace

TEST(Gamepad, ButtonsBecomeClicksAtThePointerAndKeysAndPluggingInWorksAtAnyTime) {
  std::unique_ptr<IPlatform> platform = CreateSdlPlatform();
  platform->SetFullScreen(false);
  int width = 960, height = 600;
  ASSERT_EQ(platform->CreateGLWindow("gamepad", width, height, 32), 1);
  // Empties the queue of what opening the window caused, so that later checks see the events of
  // their own step.
  Drain(*platform);
  // Plugged in after the window opened.
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  // Polling is what brings SDL's device-added event to the platform. Without this pass the presses
  // below would come from a controller it has not yet met.
  Drain(*platform);
  ASSERT_TRUE(SDL_IsGameController(index));
  // The test's own handle, used to set virtual buttons and axes. SDL counts opens of the same
  // joystick, so closing this handle does not close one held elsewhere.
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);

  // Fixes the pointer at a known place. The clicks below must carry 300, 200, and the stick part
  // at the end starts counting from the same point.
  platform->SetCursorPos(300, 200);
  std::vector<TWindowEvent> moved = Drain(*platform);
  ASSERT_FALSE(moved.empty());
  EXPECT_EQ(moved.front().kind, TWindowEvent::MouseMove);
  EXPECT_EQ(moved.front().x, 300);
  EXPECT_EQ(moved.front().y, 200);

  // One row per mapped button. mouseButton is compared for rows whose down kind is ButtonDown and
  // key for the others; the 0 in the column not compared is filler.
  struct {
    int button;
    TWindowEvent::Kind down, up;
    int mouseButton, key;
  } cases[] = {
      {SDL_CONTROLLER_BUTTON_A, TWindowEvent::ButtonDown, TWindowEvent::ButtonUp, 0, 0},
      {SDL_CONTROLLER_BUTTON_B, TWindowEvent::ButtonDown, TWindowEvent::ButtonUp, 1, 0},
      {SDL_CONTROLLER_BUTTON_Y, TWindowEvent::KeyDown, TWindowEvent::KeyUp, 0, KeySpace},
      {SDL_CONTROLLER_BUTTON_START, TWindowEvent::KeyDown, TWindowEvent::KeyUp, 0, KeyEscape},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, TWindowEvent::KeyDown, TWindowEvent::KeyUp, 0, KeyLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, TWindowEvent::KeyDown, TWindowEvent::KeyUp, 0, KeyRight},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, TWindowEvent::KeyDown, TWindowEvent::KeyUp, 0, KeyUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, TWindowEvent::KeyDown, TWindowEvent::KeyUp, 0, KeyDown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    std::vector<TWindowEvent> got = Press(*platform, pad, c.button);
    // Stops here on a wrong count, since the next lines index both elements.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, c.down);
    EXPECT_EQ(got[1].kind, c.up);
    for (const TWindowEvent& e : got) {
      if (c.down == TWindowEvent::ButtonDown) {
        EXPECT_EQ(e.button, c.mouseButton);
        EXPECT_EQ(e.x, 300);  // at the pointer
        EXPECT_EQ(e.y, 200);
      } else {
        EXPECT_EQ(e.key, c.key);
      }
    }
  }
  // Buttons without a meaning give nothing.
  EXPECT_TRUE(Press(*platform, pad, SDL_CONTROLLER_BUTTON_X).empty());

  // Unplugged: nothing comes; plugged in again: it works again.
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  Drain(*platform);
  // The second attachment may get another device index than the first, so it is kept separately
  // and used for the final detach.
  const int again = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(again, 0);
  Drain(*platform);
  pad = SDL_JoystickOpen(again);
  ASSERT_NE(pad, nullptr);
  std::vector<TWindowEvent> got = Press(*platform, pad, SDL_CONTROLLER_BUTTON_START);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].key, KeyEscape);

  // The stick moves the pointer, reported as moves of the mouse.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 32767);
  int lastX = 300;
  bool movedRight = false;
  // Stick movement depends on elapsed time, so the loop waits in real time, at least 20 x 5 = 100
  // ms in all. Equal positions are accepted between moves, but one real advance to the right must
  // be seen.
  for (int pass = 0; pass < 20; ++pass) {
    SDL_Delay(5);
    for (const TWindowEvent& e : Drain(*platform))
      if (e.kind == TWindowEvent::MouseMove) {
        EXPECT_GE(e.x, lastX);
        EXPECT_EQ(e.y, 200);
        movedRight = movedRight || e.x > lastX;
        lastX = e.x;
      }
  }
  EXPECT_TRUE(movedRight);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(again);
  platform->KillGLWindow();
}

// Runs CSdlGamepad by itself with a hand-made event and a clock passed in as a number, so the
// measured crossing times do not depend on the speed of the machine.
TEST(Gamepad, TheStickAcceleratesAndCrossesTheScreenInAboutASecond) {
  std::unique_ptr<IPlatform> platform = CreateSdlPlatform();  // SDL's subsystems
  platform->SetFullScreen(false);
  int width = 960, height = 600;
  ASSERT_EQ(platform->CreateGLWindow("gamepad", width, height, 32), 1);
  const int index = SDL_JoystickAttachVirtual(
      SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0);
  CSdlGamepad pad;
  SDL_Event added;
  SDL_zero(added);
  added.type = SDL_CONTROLLERDEVICEADDED;
  // For a device-added event SDL defines this field as the device index, not the instance id it
  // holds in later events.
  added.cdevice.which = index;
  std::deque<TWindowEvent> out;
  ASSERT_TRUE(pad.Translate(added, 0, 0, out));
  ASSERT_EQ(pad.Open(), 1u);
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  struct {
    Sint16 x, y;
    // At the 1.2 widths a second used in the check below, full speed is 1920 x 1.2 = 2304 pixels a
    // second. That gives about 833 ms for the width and 521 ms for 1200 pixels down; the upper
    // limits leave room for the acceleration.
    int minMs, maxMs;  // time to cross 1920 pixels (or 1200 down)
  } cases[] = {
      {32767, 0, 800, 1300},
      {-32768, 0, 800, 1300},
      {0, 32767, 500, 1100},  // the height, at the widths' speed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, c.x);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, c.y);
    // Makes SDL take over the axis values just set; until then a step would still read the old
    // position.
    SDL_JoystickUpdate();
    float x = c.x < 0 ? 1919 : 0, y = 0;
    uint32_t now = 100000;
    // This call comes before the start position is noted and before ms counts, so whatever it does
    // is outside the measurement.
    pad.StickStep(now, 1920, 1200, x, y);  // the stick has just been pushed
    const float startX = x, startY = y;
    int ms = 0;
    float firstStep = -1;
    // Follows the axis the row pushes: y when c.y is set, otherwise x towards the edge it is
    // heading for. The 3000 ms cap turns a stick that does not move into a failed upper limit
    // instead of an endless loop.
    while (ms < 3000 && (c.y ? y < 1199 : (c.x > 0 ? x < 1919 : x > 0))) {
      now += 16;
      ms += 16;
      const float before = c.y ? y : x;
      pad.StickStep(now, 1920, 1200, x, y);
      if (firstStep < 0) firstStep = std::abs((c.y ? y : x) - before);
    }
    EXPECT_GE(ms, c.minMs);
    EXPECT_LE(ms, c.maxMs);
    // Acceleration: the first step is slower than full speed.
    EXPECT_LT(firstStep, 1920 * 1.2f * 0.016f * 0.5f);
    EXPECT_EQ(c.y ? x : y, c.y ? startX : startY) << "straight along the stick";
    // Released: no more moves.
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 0);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickUpdate();
    EXPECT_FALSE(pad.StickStep(now + 16, 1920, 1200, x, y));
  }
  // A stick in its dead zone does not drift.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 3000);
  SDL_JoystickUpdate();
  float x = 500, y = 500;
  // Two calls 16 ms apart, because a first call alone has no earlier step to measure time from and
  // might stand still even with a live stick.
  EXPECT_FALSE(pad.StickStep(200000, 1920, 1200, x, y));
  EXPECT_FALSE(pad.StickStep(200016, 1920, 1200, x, y));
  SDL_JoystickClose(stick);
  pad.CloseAll();
  SDL_JoystickDetachVirtual(index);
  platform->KillGLWindow();
}
