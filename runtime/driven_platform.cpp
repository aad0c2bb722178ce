/*
 * Gives a driven run a clock computed from the frame number, and filters sleeps and window events
 * before they reach the game.
 */
#include "runtime/driven_platform.h"

#include <cstdlib>

#include "engine/main_loop.h"

namespace {
bool IsUserInput(TWindowEvent::Kind kind) {
  switch (kind) {
    case TWindowEvent::MouseMove:
    case TWindowEvent::ButtonDown:
    case TWindowEvent::ButtonUp:
    case TWindowEvent::Wheel:
    case TWindowEvent::KeyDown:
    case TWindowEvent::KeyUp:
    case TWindowEvent::Char:
    case TWindowEvent::Leave:
      return true;
    default:
      return false;
  }
}
}  // namespace

uint32_t CDrivenPlatform::GetTickCount() {
  if (stepMs_ <= 0) return inner_.GetTickCount();
  // Frame 90 with a step of 16 gives tick 1440, however long the frame really took.
  const uint32_t frameTick = uint32_t(frame_ * stepMs_);
  if (LoopState() == LoopRunning) {
    inVideo_ = false;
    return frameTick;
  }
  if (!inVideo_) {
    inVideo_ = true;
    // Real time is counted from the first call outside the running loop: 250 ms later, tick 1440
    // has become 1690.
    videoStart_ = inner_.GetTickCount();
  }
  return frameTick + (inner_.GetTickCount() - videoStart_);
}

void CDrivenPlatform::Sleep(int milliseconds) {
  if (stepMs_ <= 0 || sleep_ || LoopState() != LoopRunning) inner_.Sleep(milliseconds);
}

bool CDrivenPlatform::PollEvent(TWindowEvent& event) {
  // Dropped events are skipped within the loop, since returning false would tell the caller that
  // the queue is empty.
  while (inner_.PollEvent(event)) {
    if (!blockUserInput_ || !IsUserInput(event.kind)) return true;
  }
  return false;
}

void CDrivenPlatform::ExitProcess(int code) {
  inner_.ExitProcess(code);
  std::abort();  // the real platform never returns from it
}
