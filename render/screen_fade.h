#pragma once
// The screen fade: one per process, part of the draw list's state. A fade
// runs 300 ms over a range of layers (by default layer 1 alone); fade-in
// raises the factor from 0 to 1, fade-out lowers it from 1 to 0. When its
// time is up the completion callback runs once and the fade ends.

#include <cstdint>
#include <functional>

enum TFadeMode { FadeModeNone = 0, FadeModeIn = 1, FadeModeOut = 2 };

class CScreenFade {
 public:
  static constexpr int kDuration = 300;

  // Starts a fade at `now` with the given id.
  void Start(int mode, int id, int32_t now);
  // Advances the factor to `now`; past the duration the fade ends and the
  // callback (taken first, so it may start the next fade) is called.
  void Advance(int32_t now);

  bool Running(int id) const { return mode_ != FadeModeNone && id_ == id; }
  int Mode() const { return mode_; }
  float Factor() const { return factor_; }
  int Id() const { return id_; }
  // Whether a running fade dims `layer`: first layer -1 means every layer,
  // last layer -1 only the first layer, else first <= layer <= last.
  bool Covers(int layer) const;

  void SetLayers(int first, int last) {
    firstLayer_ = first;
    lastLayer_ = last;
  }
  int FirstLayer() const { return firstLayer_; }
  int LastLayer() const { return lastLayer_; }
  void SetDuration(int milliseconds) { duration_ = milliseconds; }
  void SetCallback(std::function<void()> callback) { callback_ = std::move(callback); }
  bool HasCallback() const { return static_cast<bool>(callback_); }
  // Ends any fade without calling its callback.
  void Clear();

 private:
  int mode_ = FadeModeNone;
  float factor_ = 1.0f;
  int32_t start_ = 0;
  int duration_ = kDuration;
  int firstLayer_ = -1;
  int lastLayer_ = -1;
  int id_ = -1;
  std::function<void()> callback_;
};
