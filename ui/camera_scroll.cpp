/*
 * Scrolls a view smoothly over a larger scene, each axis on its own. Follow picks a target within
 * the bounds from SetLimits, and Update moves the scroll towards it. A target changed while its
 * axis moves waits until that motion ends.
 */
#include "ui/camera_scroll.h"

#include <algorithm>
#include <cmath>

namespace {
// The accelerating phase up to top speed: 10 / 0.6 steps covering
// 0.6 t^2 / 2 = 83.33333 pixels.
constexpr float kRampTime = 16.666666f;
constexpr float kRampDistance = 83.33333f;
}  // namespace

void CScrollAxis::Start(float from, float to) {
  if (moving_ || from == to) return;
  from_ = from;
  to_ = to;
  distance_ = std::fabs(to - from);
  direction_ = to > from ? 1.0f : -1.0f;
  t_ = 0;
  // A short way never reaches top speed and has no glide: 100 pixels give t1 = t2 = 12.9, t3 =
  // 25.8; 300 pixels give 16.7, 30 and 46.7.
  if (distance_ / 2 > kRampDistance) {
    t1_ = kRampTime;
    t2_ = (distance_ - 2 * kRampDistance) / kTopSpeed + kRampTime;
    t3_ = t2_ + kRampTime;
    glideStart_ = kRampDistance;
  } else {
    t1_ = t2_ = std::sqrt(distance_ / kAcceleration);
    t3_ = 2 * t1_;
    glideStart_ = distance_ / 2;
  }
  moving_ = true;
}

float CScrollAxis::Advance(float steps) {
  if (!moving_) return to_;
  t_ += steps;
  float s;
  if (t_ < t1_)
    s = kAcceleration * t_ * t_ / 2;
  else if (t_ < t2_)
    s = (t_ - t1_) * kTopSpeed + glideStart_;
  else if (t_ < t3_)
    s = distance_ - kAcceleration * (t3_ - t_) * (t3_ - t_) / 2;
  else {
    moving_ = false;
    // Returns the exact target, so Update's inequality test sees the axis as arrived.
    return to_;
  }
  return from_ + direction_ * s;
}

void TCamera::SetLimits(int sceneWidth, int sceneHeight, int screenWidth, int screenHeight) {
  // Never negative, as std::clamp in Follow needs an upper bound of at least 0.
  maxX = static_cast<float>(std::max(0, sceneWidth - screenWidth));
  maxY = static_cast<float>(std::max(0, sceneHeight - screenHeight));
}

void TCamera::Follow(float x, float y, int screenWidth, int screenHeight, bool jump) {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  if (!lockX && (jump || x - targetX < w / 5 || targetX + w - x < w / 5))
    targetX = std::clamp(x - w / 2, 0.0f, maxX);
  if (!lockY && (jump || y - targetY < h / 3 || targetY + h - y < h / 3))
    targetY = std::clamp(y - h / 2, 0.0f, maxY);
  if (jump) {
    scrollX = targetX;
    scrollY = targetY;
    // A motion left running would overwrite the jumped scroll at the next Update.
    axisX.Stop();
    axisY.Stop();
  }
}

void TCamera::Update(int now) {
  const int elapsed = lastTick < 0 ? 0 : now - lastTick;
  lastTick = now;
  const float wanted = std::clamp(elapsed / 20.0f, 0.01f, 5.0f);
  // Changes by at most 0.1 per tick, so one slow frame cannot jerk the scroll.
  step += std::clamp(wanted - step, -0.1f, 0.1f);
  if (!axisX.Moving() && targetX != scrollX) axisX.Start(scrollX, targetX);
  if (!axisY.Moving() && targetY != scrollY) axisY.Start(scrollY, targetY);
  if (axisX.Moving()) scrollX = axisX.Advance(step);
  if (axisY.Moving()) scrollY = axisY.Advance(step);
}
