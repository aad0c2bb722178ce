/*
 * Watches frame times and switches automatic outlines, then real shadows, off when too many frames
 * are slow; explicit settings are applied last and overwrite whatever the sampling decided.
 */
#include "engine/quality.h"

void CQualityReducer::Reset() {
  write_ = 0;
  filled_ = false;
  realShadows_ = true;
  outlines_ = true;
}

void CQualityReducer::Frame(int frameTime, int realShadowsSetting, int wantOutlinesSetting,
                            bool autoQuality) {
  bool autoShadows = autoQuality && realShadowsSetting == -1 && realShadows_;
  bool autoOutlines = wantOutlinesSetting == -1 && outlines_;
  if (autoShadows || autoOutlines) {
    // Taken before the new sample is counted, so until the ring wraps the newest time is left out:
    // from empty, 25 slow frames reduce on the 26th.
    int inspected = filled_ ? kRingSize : write_;
    ring_[write_] = frameTime;
    if (++write_ == kRingSize) {
      write_ = 0;
      filled_ = true;
    }
    int slow = 0;
    for (int i = 0; i < inspected; ++i) slow += ring_[i] > kSlowFrameMs;
    if (slow >= kSlowFrameLimit) {
      if (autoOutlines) {
        outlines_ = false;
        write_ = 0;
        filled_ = false;
      } else {
        realShadows_ = false;
      }
    }
  }

  if (!autoQuality || realShadowsSetting == 0)
    realShadows_ = false;
  else if (realShadowsSetting == 1)
    realShadows_ = true;
  if (wantOutlinesSetting == 1)
    outlines_ = true;
  else if (wantOutlinesSetting == 0)
    outlines_ = false;
}
