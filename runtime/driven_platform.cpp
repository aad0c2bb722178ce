#include "runtime/driven_platform.h"

#include <cstdlib>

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

bool CDrivenPlatform::PollEvent(TWindowEvent& event) {
  while (inner_.PollEvent(event)) {
    if (!blockUserInput_ || !IsUserInput(event.kind)) return true;
  }
  return false;
}

void CDrivenPlatform::ExitProcess(int code) {
  inner_.ExitProcess(code);
  std::abort();  // the real platform never returns from it
}
