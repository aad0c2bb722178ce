#pragma once
// The window procedure: window-system events become input events, the client
// size stays known to the renderer, the window keeps the art's aspect ratio
// while resized, and closing the window saves and ends the main loop.

#include "platform/platform.h"

void WindowProc(const TWindowEvent& event);

// The key code posted for a key with modifiers (TKeyMod bits), or -1 when
// the key posts nothing. Camera adjustment is handled before this.
int MapKey(int key, int mods);

// The 3D view's camera adjustment: while enabled, the arrows and the keypad
// plus and minus move these offsets by 100 on press and on release.
struct TCameraAdjustment {
  bool enabled = false;
  int horizontal = 0, vertical = 0, distance = 0;
  void (*recompute)() = nullptr;  // lets the 3D view recompute its camera
};
TCameraAdjustment& CameraAdjustment();

// The last pointer position seen by a move or a press (client pixels).
void LastPointerPosition(int& x, int& y);

// Back to the start state (no position, no leave tracking, not minimised).
void ResetWindowProc();
