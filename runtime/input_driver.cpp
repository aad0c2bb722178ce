/*
 * Turns pointer, button, wheel and key calls into events on the engine's queue. Move stores the
 * clamped position and later presses and releases are posted there, so it has to come before the
 * click it aims. Posting never checks the spacing of left clicks: callers ask ClickDue first.
 */
#include "runtime/input_driver.h"

#include <algorithm>

#include "engine/engine_clock.h"
#include "engine/event_queue.h"

int32_t CInputDriver::NextFrameTime() const { return EngineClock() + ClampFrameAdvance(stepMs_); }

bool CInputDriver::ClickDue(int spacingMs) const {
  // Before the first left press there is no time to measure from, so any spacing passes.
  return !clicked_ || NextFrameTime() - lastClickTime_ >= spacingMs;
}

void CInputDriver::Post(int type, int param1, int param2) {
  InputEvent event;
  event.type = type;
  event.param1 = param1;
  event.param2 = param2;
  EventQueue().Post(event);
}

void CInputDriver::Move(int x, int y) {
  const TViewState& view = ViewState();
  x_ = std::clamp(x, 0, view.logicalWidth);
  y_ = std::clamp(y, 0, view.logicalHeight);
  Post(EventPointerMoved, x_, y_);
}

namespace {
constexpr int kPressed[3] = {EventLeftPressed, EventRightPressed, EventMiddlePressed};
constexpr int kReleased[3] = {EventLeftReleased, EventRightReleased, EventMiddleReleased};
}  // namespace

void CInputDriver::Click(int button) {
  Press(button);
  Release(button);
}

void CInputDriver::Press(int button) {
  if (button < 0 || button > 2) return;
  Post(kPressed[button], x_, y_);
  if (button == 0) {
    clicked_ = true;
    // Stamped with the coming frame's time, the same measure ClickDue compares with.
    lastClickTime_ = NextFrameTime();
  }
}

void CInputDriver::Release(int button) {
  if (button < 0 || button > 2) return;
  Post(kReleased[button], x_, y_);
}

void CInputDriver::Wheel(int notches) { Post(EventWheel, notches); }

void CInputDriver::Key(int code) {
  Post(EventKeyPressed, code);
  Post(EventKeyReleased, code);
}

void CInputDriver::Char(int code) { Post(EventCharTyped, code); }
