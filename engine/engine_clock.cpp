#include "engine/engine_clock.h"

#include "platform/platform.h"

namespace {
int32_t g_engineClock = 0;
uint32_t g_previousTick = 0;
}  // namespace

int32_t EngineClock() { return g_engineClock; }

void ResetEngineClock() {
  g_engineClock = 0;
  g_previousTick = 0;
}

int32_t AdvanceEngineClock() {
  uint32_t now = Platform().GetTickCount();
  // Modular difference: a tick count that wraps past 2^32 still gives the
  // small positive time that passed; a reading from the past gives < 0.
  int32_t frameTime = int32_t(now - g_previousTick);
  g_previousTick = now;
  g_engineClock += ClampFrameAdvance(frameTime);
  return frameTime;
}
