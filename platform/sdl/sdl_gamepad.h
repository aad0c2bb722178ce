#pragma once
// Game controllers through SDL's game-controller interface, turned into the
// window events of a mouse and keyboard: the left stick moves the pointer,
// south clicks, east is the right button, north is Space, Start is Escape
// and the D-pad gives the arrow keys. Controllers plugged in while the game
// runs are opened when SDL reports them.

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/platform.h"

class CSdlGamepad {
 public:
  ~CSdlGamepad() { CloseAll(); }
  void CloseAll();
  // A controller event (added, removed, button): true when it was one. The
  // window events it means are appended to `out`; clicks go to the pointer
  // at (pointerX, pointerY), client pixels.
  bool Translate(const SDL_Event& sdl, int pointerX, int pointerY, std::deque<TWindowEvent>& out);
  // Moves (x, y) by the left stick for the time since the last step, at most
  // 50 ms; a `width` wide client is crossed in about a second at full
  // deflection after a short ramp. True when the point moved.
  bool StickStep(uint32_t now, int width, int height, float& x, float& y);
  size_t Open() const { return controllers_.size(); }

  // The pointer speed in client widths per second after `heldMs` of
  // deflection `deflection` (0..1, past the dead zone).
  static float Speed(float deflection, uint32_t heldMs);

 private:
  std::vector<SDL_GameController*> controllers_;
  uint32_t lastStep_ = 0;
  uint32_t heldSince_ = 0;
  bool held_ = false;
};
