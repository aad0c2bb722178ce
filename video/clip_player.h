#pragma once
// The video player: decodes the pending clip through the platform's clip
// decoder, shows each due picture stretched over the whole client area in
// a GL context of its own, and plays the sound on a streaming voice of the
// audio output's device. The clock is that voice's played bytes; without a
// sound or a device, the platform's tick count. Late pictures are dropped.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "video/clip_subtitles.h"
#include "video/video_player.h"

class IClipDecoder;
class IAudioDevice;
class IAudioVoice;

class CVideoPlayer : public IVideoPlayer {
 public:
  // States as the main loop's hand-over knows them.
  enum State { Playing = 0, Paused = 1, Ready = 2, NoClip = 3 };
  // A clip that neither shows a picture nor sounds this long has stalled.
  static constexpr int kStallMs = 2000;

  explicit CVideoPlayer(std::string gameFolder);
  void SetGameFolder(std::string gameFolder) { gameFolder_ = std::move(gameFolder); }
  ~CVideoPlayer() override;

  int StartVideo() override;
  int PollVideo() override;
  void HandleGraphEvents() override {}
  void SkipVideo() override;
  void UpdateVideoWindow(int width, int height) override;
  void Repaint() override;

  // The timed texts of the next clip started (taken by StartVideo).
  void SetPendingSubtitles(std::vector<TClipSubtitle> subtitles);
  // The device the sound plays on; the audio output's when not set.
  void SetAudioDevice(IAudioDevice* device) { device_ = device; }
  // Called after each presented picture with the clip time shown.
  void SetPresentedHook(void (*hook)(int64_t clipMs)) { presented_ = hook; }

  // Blocks up to `ms` until the decoder has a picture or sound to take or
  // has ended: for callers that step a clock faster than real time.
  void WaitForDecoder(int ms);

  int State() const { return state_; }
  int PicturesShown() const { return shown_; }
  bool HasSound() const { return voice_ != nullptr; }

 private:
  void TearDown();
  int64_t Clock();
  void TakeSound();
  bool TakeDuePicture();
  void Present();

  std::string gameFolder_;
  std::string path_;  // the clip playing, for the log
  IAudioDevice* device_ = nullptr;
  void (*presented_)(int64_t) = nullptr;
  int state_ = NoClip;
  std::unique_ptr<IClipDecoder> decoder_;
  std::unique_ptr<IAudioVoice> voice_;
  std::vector<TClipSubtitle> pendingSubtitles_;
  CClipSubtitles subtitles_;
  bool skip_ = false;
  bool soundDone_ = false;
  uint64_t queuedBytes_ = 0;
  int bytesPerFrame_ = 0;
  int sampleRate_ = 0;
  uint32_t startTick_ = 0;
  int64_t clock_ = 0;
  int64_t clockBase_ = 0;  // clip time where the tick clock took over
  uint32_t clockBaseTick_ = 0;
  uint32_t lastProgressTick_ = 0;
  int shown_ = 0;
  std::vector<uint8_t> picture_;
  unsigned texture_ = 0;
  unsigned overlayTextures_[8] = {};
  bool overlaysDirty_ = false;
  int textureWidth_ = 0, textureHeight_ = 0;
  int clientWidth_ = 0, clientHeight_ = 0;
};

// Makes the process's player for clips of `gameFolder` (once; later calls
// only change the folder) and hands it to the main loop.
void InstallVideoPlayer(const std::string& gameFolder);
// The process's player; nullptr before InstallVideoPlayer.
CVideoPlayer* ClipPlayer();
