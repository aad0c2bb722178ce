#pragma once
// Automatic quality reduction: a ring of the last 100 frame times. When a
// quarter of them are slower than 70 ms, automatic outlines go first; the
// ring then starts afresh, so real shadows go only if slow frames continue.
// The settings take 0 (off), 1 (on) or -1 (automatic).

class CQualityReducer {
 public:
  static constexpr int kRingSize = 100;
  static constexpr int kSlowFrameMs = 70;
  static constexpr int kSlowFrameLimit = 25;

  // One frame: samples the frame time when something automatic is still on,
  // reduces at most one step, then derives the effective flags.
  void Frame(int frameTime, int realShadowsSetting, int wantOutlinesSetting, bool autoQuality);
  // Both flags on again (the state before the first reduction) and the ring empty.
  void Reset();

  bool RealShadows() const { return realShadows_; }
  bool Outlines() const { return outlines_; }
  int WritePosition() const { return write_; }
  bool RingFilled() const { return filled_; }

 private:
  int ring_[kRingSize] = {};
  int write_ = 0;
  bool filled_ = false;
  bool realShadows_ = true;
  bool outlines_ = true;
};
