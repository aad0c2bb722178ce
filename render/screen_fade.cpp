#include "render/screen_fade.h"

#include <utility>

void CScreenFade::Start(int mode, int id, int32_t now) {
  mode_ = mode;
  id_ = id;
  start_ = now;
  duration_ = kDuration;
  firstLayer_ = 1;
  lastLayer_ = -1;
  factor_ = mode == FadeModeIn ? 0.0f : 1.0f;
  callback_ = nullptr;
}

void CScreenFade::Advance(int32_t now) {
  if (mode_ == FadeModeNone) return;
  int32_t t = now - start_;
  if (t > duration_) {
    // The callback is taken and the fade ended before it runs: a callback
    // that starts the next fade must not see that fade cancelled after it.
    std::function<void()> callback = std::move(callback_);
    callback_ = nullptr;
    mode_ = FadeModeNone;
    factor_ = 1.0f;
    if (callback) callback();
    return;
  }
  float f = duration_ > 0 ? static_cast<float>(t) / static_cast<float>(duration_) : 1.0f;
  if (f < 0) f = 0;
  factor_ = mode_ == FadeModeOut ? 1.0f - f : f;
}

bool CScreenFade::Covers(int layer) const {
  if (mode_ == FadeModeNone) return false;
  if (firstLayer_ == -1) return true;
  if (lastLayer_ == -1) return layer == firstLayer_;
  return firstLayer_ <= layer && layer <= lastLayer_;
}

void CScreenFade::Clear() {
  mode_ = FadeModeNone;
  factor_ = 1.0f;
  callback_ = nullptr;
}
