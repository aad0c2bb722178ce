#pragma once
// The camera of scenes larger than the screen: per axis a target, a largest
// value and a smooth motion that accelerates, glides at top speed and brakes,
// with time counted in steps of 20 ms.

// One axis of the smooth scroll.
class CScrollAxis {
 public:
  static constexpr float kAcceleration = 0.6f;  // pixels per step, per step
  static constexpr float kTopSpeed = 10.0f;     // pixels per step

  // Starts a motion from `from` to `to` when the axis rests and they differ.
  void Start(float from, float to);
  // Advances the motion by `steps` and returns the value; at the end the
  // value is the target and the axis rests.
  float Advance(float steps);
  void Stop() { moving_ = false; }
  bool Moving() const { return moving_; }
  float Target() const { return to_; }
  // The phase ends of the running motion (t1, t2, t3), for tests.
  float T1() const { return t1_; }
  float T2() const { return t2_; }
  float T3() const { return t3_; }

 private:
  bool moving_ = false;
  float from_ = 0, to_ = 0, distance_ = 0, direction_ = 1;
  float t_ = 0, t1_ = 0, t2_ = 0, t3_ = 0;
  float glideStart_ = 0;  // distance covered when the glide begins
};

// The camera: scroll position, target, largest values, per-axis locks and
// motions, and the step length that follows the frame time.
struct TCamera {
  float scrollX = 0, scrollY = 0;
  float targetX = 0, targetY = 0;
  float maxX = 0, maxY = 0;
  bool lockX = false, lockY = false;
  CScrollAxis axisX, axisY;
  float step = 0.5f;  // the step length used, following the frame time
  int lastTick = -1;  // clock of the last Update, -1 before the first

  // Sets the largest scroll values from the scene and screen sizes.
  void SetLimits(int sceneWidth, int sceneHeight, int screenWidth, int screenHeight);
  // The follow rule: the target moves when the point (x, y) comes nearer
  // than W/5 (H/3) to an edge of the target view, or always when jumping;
  // a jump sets the scroll at once and stops the motions.
  void Follow(float x, float y, int screenWidth, int screenHeight, bool jump);
  // One tick of the smooth scroll at clock `now`.
  void Update(int now);
};
