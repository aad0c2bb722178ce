/*
 * Turns controller input into pointer moves, clicks and key events. Buttons arrive as SDL events
 * and are queued by Translate at once; the stick is instead sampled by StickStep, which scales the
 * move by the time since its last call. Both work on the list of open controllers, which Translate
 * keeps in step with SDL's added and removed events.
 */
#include "platform/sdl/sdl_gamepad.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDeadZone = 0.15f;
constexpr uint32_t kRampMs = 400;
constexpr uint32_t kMaxStepMs = 50;

// The dead zone cut off and the rest stretched back to 0..1.
float Deflection(Sint16 raw) {
  // SDL's range is -32768 to 32767, so the lowest value would come out just below -1 without the
  // bound.
  float v = std::max(-1.0f, float(raw) / 32767.0f);
  float a = std::fabs(v);
  if (a < kDeadZone) return 0.0f;
  // Without the stretch the speed would jump at the edge of the dead zone. Half deflection, 0.5,
  // becomes 0.35 / 0.85, about 0.41.
  a = (a - kDeadZone) / (1.0f - kDeadZone);
  return v < 0 ? -a : a;
}

void Push(std::deque<TWindowEvent>& out, TWindowEvent::Kind kind, int x, int y, int button,
          int key) {
  TWindowEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.button = button;
  e.key = key;
  out.push_back(e);
}

}  // namespace

void CSdlGamepad::CloseAll() {
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  // The empty list makes a second call do nothing, so closing early and again in the destructor is
  // fine.
  controllers_.clear();
}

float CSdlGamepad::Speed(float deflection, uint32_t heldMs) {
  // A slow start for aiming, then full speed: the ramp covers about a third
  // of the screen, the rest goes at 1.2 widths a second.
  const float ramp = std::min(1.0f, float(heldMs) / float(kRampMs));
  // At full deflection this gives 0.3 at once, 0.75 after 200 ms and 1.2 from 400 ms on.
  return deflection * (0.3f + 0.9f * ramp);
}

bool CSdlGamepad::Translate(const SDL_Event& sdl, int pointerX, int pointerY,
                            std::deque<TWindowEvent>& out) {
  switch (sdl.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For an added device `which` is a device index. Opening a device that is already open
      // returns the same pointer and raises its reference count.
      if (SDL_GameController* c = SDL_GameControllerOpen(sdl.cdevice.which)) {
        if (std::find(controllers_.begin(), controllers_.end(), c) == controllers_.end())
          controllers_.push_back(c);
        else
          SDL_GameControllerClose(c);  // reported twice: keep one reference
      }
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        // For a removed device `which` is an instance id, not an index, hence the comparison
        // through the joystick.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == sdl.cdevice.which) {
          SDL_GameControllerClose(*it);
          controllers_.erase(it);
          break;
        }
      }
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const bool down = sdl.type == SDL_CONTROLLERBUTTONDOWN;
      const TWindowEvent::Kind button = down ? TWindowEvent::ButtonDown : TWindowEvent::ButtonUp;
      const TWindowEvent::Kind key = down ? TWindowEvent::KeyDown : TWindowEvent::KeyUp;
      switch (sdl.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          Push(out, button, pointerX, pointerY, 0, 0);
          break;
        case SDL_CONTROLLER_BUTTON_B:
          Push(out, button, pointerX, pointerY, 1, 0);
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          Push(out, key, 0, 0, 0, KeySpace);
          break;
        case SDL_CONTROLLER_BUTTON_START:
          Push(out, key, 0, 0, 0, KeyEscape);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          Push(out, key, 0, 0, 0, KeyLeft);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          Push(out, key, 0, 0, 0, KeyRight);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          Push(out, key, 0, 0, 0, KeyUp);
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          Push(out, key, 0, 0, 0, KeyDown);
          break;
        default:
          // Other buttons queue nothing but still count as handled.
          break;
      }
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;  // the stick is read at each step
    default:
      return false;
  }
}

bool CSdlGamepad::StickStep(uint32_t now, int width, int height, float& x, float& y) {
  // After a long gap between calls, such as a loading pause, the pointer moves by 50 ms worth and
  // does not leap.
  const uint32_t elapsed = std::min(now - lastStep_, kMaxStepMs);
  if (now == lastStep_) return false;
  lastStep_ = now;
  float dx = 0, dy = 0;
  for (SDL_GameController* c : controllers_) {
    dx += Deflection(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX));
    dy += Deflection(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY));
  }
  // The sticks of several controllers add up; two pushed the same way count as one at full
  // deflection.
  dx = std::clamp(dx, -1.0f, 1.0f);
  dy = std::clamp(dy, -1.0f, 1.0f);
  const float deflection = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
  if (deflection <= 0.0f || width <= 0 || height <= 0) {
    held_ = false;
    return false;
  }
  if (!held_) {
    held_ = true;
    // The hold starts at the beginning of this step, so its first move already includes the
    // elapsed time in the ramp.
    heldSince_ = now - elapsed;
  }
  // Client widths per second along the stick's direction.
  const float distance =
      Speed(deflection, now - heldSince_) * float(width) * float(elapsed) / 1000.0f;
  const float oldX = x, oldY = y;
  x = std::clamp(x + distance * dx / deflection, 0.0f, float(width - 1));
  y = std::clamp(y + distance * dy / deflection, 0.0f, float(height - 1));
  // x and y keep their fractions, so slow movement adds up over several steps until a whole pixel
  // is crossed and reported.
  return int(x) != int(oldX) || int(y) != int(oldY);
}
