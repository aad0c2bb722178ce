#pragma once
// One frame of the engine: called by the main loop in its running state and
// by the window procedure to redraw while the window is resized.

#include <cstdint>

// The frame's steps that belong to subsystems built on top of the core, in
// the order TickEngine runs them. Installed by the program with the init
// steps; a step left empty is skipped.
struct TEngineTickSteps {
  // The settings RealShadows and WantOutlines (0 off, 1 on, -1 automatic);
  // without it both count as 0.
  void (*qualitySettings)(int& realShadows, int& wantOutlines) = nullptr;
  // Every script thread that is due runs until it yields.
  void (*runScriptThreads)() = nullptr;
  // The caret of the focused edit box: called with the blink phase; it shows
  // or hides the caret node when the user-interface root names one and
  // blinking is on.
  void (*blinkCaret)(bool visible) = nullptr;
  // The node pass over every loaded scene (movement, then each object's Tick).
  void (*nodePass)(int32_t now) = nullptr;
  // Every character's update, in name order.
  void (*updateCharacters)() = nullptr;
  // The transform pass over every loaded scene.
  void (*transformPass)() = nullptr;
  // Draws the frame; without it the frame is only cleared.
  void (*drawScene)() = nullptr;
};
TEngineTickSteps& EngineTickSteps();

void TickEngine();

// The frame-time ring and the effective quality flags back to their start.
void ResetEngineTick();

// The caret's blink: hidden for clock values 0..400 of each 800 ms period.
constexpr int kCaretBlinkPeriod = 800;
inline bool CaretBlinkVisible(int32_t clock) {
  return clock % kCaretBlinkPeriod > kCaretBlinkPeriod / 2;
}
