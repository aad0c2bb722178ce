#pragma once
// The engine clock: game time in milliseconds, advanced once per frame by the
// measured frame time clamped to 0..70 ms, so a stall costs at most 70 ms of
// game time and game time never runs backwards.

#include <cstdint>

constexpr int kMaxFrameAdvance = 70;

// Engine time in milliseconds since the engine initialisation.
int32_t EngineClock();

// The clock and the previous tick-count reading back to 0.
void ResetEngineClock();

// Reads the platform tick count and advances the clock; returns the frame
// time (the unclamped difference to the previous reading).
int32_t AdvanceEngineClock();

// How far a frame time moves the clock.
inline int32_t ClampFrameAdvance(int32_t frameTime) {
  return frameTime < 0 ? 0 : frameTime > kMaxFrameAdvance ? kMaxFrameAdvance : frameTime;
}
