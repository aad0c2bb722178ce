#pragma once
// Input of a driven run: pointer, buttons, wheel and keys posted straight
// into the event queue at logical coordinates, the way the window procedure
// posts them after mapping. Left clicks keep their distance: a click comes
// at least 400 ms of engine time after the previous one (100 ms for the
// second click of a double click), so the interface's 350 ms rule never
// joins two separate clicks.

#include <cstdint>

constexpr int kClickSpacingMs = 400;
constexpr int kDoubleClickSpacingMs = 100;

class CInputDriver {
 public:
  // stepMs: how far the engine clock moves per frame.
  void SetStep(int stepMs) { stepMs_ = stepMs; }

  // The engine time the coming frame's tick will show.
  int32_t NextFrameTime() const;
  // True when a left click posted now would keep its distance to the
  // previous one (`spacing` ms).
  bool ClickDue(int spacingMs) const;

  void Move(int x, int y);
  // A press and release at the pointer (button 0 left, 1 right, 2 middle).
  void Click(int button);
  // A press or a release alone (a drag is a press, moves and a release).
  void Press(int button);
  void Release(int button);
  void Wheel(int notches);
  // Key codes of the key events; a character code posts a typed character.
  void Key(int code);
  void Char(int code);

  int Step() const { return stepMs_; }
  int X() const { return x_; }
  int Y() const { return y_; }

 private:
  void Post(int type, int param1 = 0, int param2 = 0);
  int stepMs_ = 16;
  int x_ = 0, y_ = 0;
  bool clicked_ = false;
  int32_t lastClickTime_ = 0;
};
