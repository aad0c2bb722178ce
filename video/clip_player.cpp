/*
 * Plays one clip at a time in its own GL context, timed by its sound where there is any.
 * StartVideo takes over the pending subtitles and opens the decoder, the context and the voice.
 * Repeated PollVideo calls then queue sound, read the clock, upload the newest due picture, update
 * the subtitles and present if something changed. Pictures and subtitles follow the same clock_.
 * The end, a skip, a failure and a stall all lead to TearDown, which also runs before a new clip
 * and on destruction.
 */
#include "video/clip_player.h"

#include <GL/gl.h>

#include <algorithm>

#include "audio/audio_output.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "engine/main_loop.h"
#include "platform/audio_device.h"
#include "platform/platform.h"
#include "platform/video_codec.h"
#include "video/video_path.h"

namespace {
// The smallest power of two not below n: 640 gives 1024, 512 stays, and zero or less gives 1. n
// must not exceed 2^30, the largest power an int holds.
int PowerOfTwo(int n) {
  int p = 1;
  while (p < n) p <<= 1;
  return p;
}

// u and v are the far texture corner. The texture's first row lands at the top, because Present
// sets up a projection with y running down.
void DrawQuad(int x, int y, int width, int height, float u, float v) {
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex2i(x, y);
  glTexCoord2f(u, 0);
  glVertex2i(x + width, y);
  glTexCoord2f(u, v);
  glVertex2i(x + width, y + height);
  glTexCoord2f(0, v);
  glVertex2i(x, y + height);
  glEnd();
}

// A texture of power-of-two sides that holds width x height pixels, so the
// player needs nothing of the GL beyond 1.1.
unsigned MakeTexture(int width, int height) {
  unsigned texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, PowerOfTwo(width), PowerOfTwo(height), 0, GL_RGBA,
               GL_UNSIGNED_BYTE, nullptr);
  return texture;
}

// Fills one corner of the texture. The rest keeps undefined contents, so quads must stop at the
// used fraction of each side.
void Upload(unsigned texture, int width, int height, const uint8_t* rgba) {
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
}  // namespace

CVideoPlayer::CVideoPlayer(std::string gameFolder) : gameFolder_(std::move(gameFolder)) {}

CVideoPlayer::~CVideoPlayer() { TearDown(); }

void CVideoPlayer::SetPendingSubtitles(std::vector<TClipSubtitle> subtitles) {
  pendingSubtitles_ = std::move(subtitles);
}

int CVideoPlayer::StartVideo() {
  TearDown();
  // Taken before anything can fail, so the subtitles of a refused clip are not shown with the next
  // one.
  std::vector<TClipSubtitle> subtitles = std::move(pendingSubtitles_);
  pendingSubtitles_.clear();
  const std::string name = PendingVideo();
  std::string path, error;
  if (!ClipPath(gameFolder_, name, path)) {
    Log(LogWarning, "Video failed: the clip name '%s' is refused", name.c_str());
    return 0;
  }
  decoder_ = OpenClipDecoder(path, error);
  if (!decoder_) {
    Log(LogWarning, "Video failed: %s: %s", path.c_str(), error.c_str());
    return 0;
  }
  if (!Platform().CreateGLContextQuiet()) {
    Log(LogWarning, "Video failed: no GL context for the clip");
    // state_ is still NoClip here, so dropping the decoder is all the cleanup needed.
    decoder_.reset();
    return 0;
  }
  int x = 0, y = 0;
  Platform().GetClientRect(x, y, clientWidth_, clientHeight_);
  textureWidth_ = decoder_->Width();
  textureHeight_ = decoder_->Height();
  texture_ = MakeTexture(textureWidth_, textureHeight_);

  // A device set on the player goes before the engine's. Without a device, a voice or sound in the
  // clip, soundDone_ starts true and the tick clock runs alone.
  IAudioDevice* device = device_ ? device_ : AudioOutput().Device();
  if (decoder_->HasAudio() && device) {
    TAudioFormat format;
    format.channels = decoder_->Channels();
    format.sampleRate = decoder_->SampleRate();
    format.bitsPerSample = 16;
    voice_ = device->CreateVoice(format, true);
    if (voice_) voice_->SetGain(1.0f);  // attenuation 0, not muted
    // Two bytes for each 16-bit sample, so a stereo frame has 4.
    bytesPerFrame_ = format.channels * 2;
    sampleRate_ = format.sampleRate;
  }
  subtitles_.Set(std::move(subtitles));
  skip_ = false;
  soundDone_ = voice_ == nullptr;
  queuedBytes_ = 0;
  startTick_ = Platform().GetTickCount();
  clock_ = clockBase_ = 0;
  clockBaseTick_ = lastProgressTick_ = startTick_;
  shown_ = 0;
  picture_.clear();
  state_ = Playing;
  path_ = path;
  Log(LogInfo, "Video started: %s", path_.c_str());
  // No picture is decoded yet, so this first call clears the window to black.
  Present();
  return 1;
}

void CVideoPlayer::TearDown() {
  // With nothing open this returns at once, so repeated calls do nothing.
  if (state_ == NoClip && !decoder_) return;
  if (state_ == Playing)
    Log(LogInfo, "Video ended: %s after %u ms", path_.c_str(),
        unsigned(Platform().GetTickCount() - startTick_));
  // Textures are deleted while their context still exists. If it is already gone, only the stored
  // names are cleared below, so a later clip does not delete stale ones.
  if (Platform().HasContext()) {
    if (texture_) glDeleteTextures(1, &texture_);
    for (unsigned& overlay : overlayTextures_)
      if (overlay) glDeleteTextures(1, &overlay);
    Platform().MakeContextCurrent(false);
    Platform().DeleteContext();
  }
  texture_ = 0;
  std::fill(std::begin(overlayTextures_), std::end(overlayTextures_), 0u);
  if (voice_) voice_->Stop();
  voice_.reset();
  decoder_.reset();
  subtitles_.Set({});
  state_ = NoClip;
}

void CVideoPlayer::WaitForDecoder(int ms) {
  if (decoder_) decoder_->WaitForData(ms);
}

void CVideoPlayer::SkipVideo() {
  // Only a flag is set; the next PollVideo tears down, so the context does not vanish inside the
  // caller.
  if (state_ == Playing) skip_ = true;
}

void CVideoPlayer::TakeSound() {
  TVideoSound sound;
  while (decoder_->NextSound(sound)) {
    // Decoded sound counts as progress even when there is no voice to play it.
    lastProgressTick_ = Platform().GetTickCount();
    if (!voice_ || sound.samples.empty()) continue;
    const size_t bytes = sound.samples.size() * sizeof(int16_t);
    if (!voice_->Queue(sound.samples.data(), bytes)) continue;
    // Playback starts with the first accepted block. Refused blocks are not counted, which keeps
    // queuedBytes_ comparable with the voice's played bytes.
    if (queuedBytes_ == 0) voice_->Play(false);
    queuedBytes_ += bytes;
  }
}

int64_t CVideoPlayer::Clock() {
  const uint32_t now = Platform().GetTickCount();
  if (!soundDone_) {
    const uint64_t played = voice_->PlayedBytes();
    // Whole frames are turned into milliseconds: 176400 bytes of 44100 Hz stereo are 44100 frames,
    // so 1000 ms. While the voice stands still the clock does too, and pictures wait for it.
    const int64_t soundMs = int64_t(played / uint64_t(bytesPerFrame_)) * 1000 / sampleRate_;
    if (soundMs != clockBase_) {
      clockBase_ = soundMs;
      clockBaseTick_ = now;
      lastProgressTick_ = now;
    }
    // Once every sound is played the tick clock carries on from there.
    if (decoder_->Finished()) {
      TakeSound();  // nothing more comes: whatever is left is queued now
      // A voice that has stopped also ends the sound phase, since its played count may never reach
      // the queued one.
      if (voice_->PlayedBytes() >= queuedBytes_ || !voice_->IsPlaying()) soundDone_ = true;
    }
    return soundMs;
  }
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  return clockBase_ + int64_t(uint32_t(now - clockBaseTick_));
}

bool CVideoPlayer::TakeDuePicture() {
  bool taken = false;
  int64_t time = 0;
  TVideoPicture picture;
  // At clock 100 with pictures at 40, 80 and 120, the first two are taken, 80 is shown and 120
  // stays queued.
  while (decoder_->PeekPictureTime(time) && time <= clock_) {
    // A later picture due as well makes this one late: it is dropped.
    if (!decoder_->NextPicture(picture)) break;
    taken = true;
  }
  if (!taken) return false;
  picture_ = std::move(picture.rgba);
  Upload(texture_, textureWidth_, textureHeight_, picture_.data());
  ++shown_;
  lastProgressTick_ = Platform().GetTickCount();
  return true;
}

// Returns 1 while the clip plays and 0 once it has ended for whatever reason.
int CVideoPlayer::PollVideo() {
  if (state_ != Playing) return 0;
  if (skip_) {
    TearDown();
    return 0;
  }
  // Sound is queued before the clock is read, so the voice is supplied first.
  TakeSound();
  clock_ = Clock();
  bool changed = TakeDuePicture();
  // Update runs on every poll, whether or not a picture was due.
  if (subtitles_.Update(clock_, clientWidth_, clientHeight_)) overlaysDirty_ = changed = true;
  if (changed) Present();

  std::string failure;
  if (decoder_->Failed(&failure)) {
    Log(LogWarning, "Video failed: %s", failure.c_str());
    TearDown();
    return 0;
  }
  int64_t next = 0;
  // The decoder can finish while pictures still wait for their time, so the clip ends only when
  // none is left and the sound is done.
  if (decoder_->Finished() && soundDone_ && !decoder_->PeekPictureTime(next)) {
    TearDown();
    return 0;
  }
  // The signed difference survives a wrap of the tick count. New sound, a moving play position or
  // a new picture each restart the wait.
  if (int32_t(Platform().GetTickCount() - lastProgressTick_) > kStallMs) {
    Log(LogWarning, "Video failed: no picture and no sound for %i ms", kStallMs);
    TearDown();
    return 0;
  }
  return 1;
}

void CVideoPlayer::UpdateVideoWindow(int width, int height) {
  if (state_ != Playing) return;
  clientWidth_ = width;
  clientHeight_ = height;
  // Subtitles are laid out again for the new size at the last polled clock. Present runs
  // regardless, as the resized window needs painting.
  if (subtitles_.Update(clock_, clientWidth_, clientHeight_)) overlaysDirty_ = true;
  Present();
}

void CVideoPlayer::Repaint() {
  if (state_ == Playing) Present();
}

void CVideoPlayer::Present() {
  // A window without area would give glOrtho equal edges, which is a GL error.
  const int width = std::max(clientWidth_, 1), height = std::max(clientHeight_, 1);
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, width, height, 0, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  if (!picture_.empty()) {
    // Blending is off, so the picture's alpha has no effect. It fills the whole client area; of a
    // 640 wide picture in a 1024 texture, u ends at 0.625.
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture_);
    DrawQuad(0, 0, width, height, float(textureWidth_) / PowerOfTwo(textureWidth_),
             float(textureHeight_) / PowerOfTwo(textureHeight_));
  }
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const std::vector<TSubtitleOverlay>& overlays = subtitles_.Overlays();
  for (size_t i = 0; i < overlays.size() && i < std::size(overlayTextures_); ++i) {
    const TSubtitleOverlay& o = overlays[i];
    unsigned& texture = overlayTextures_[i];
    // Textures are rebuilt only after a subtitle change, as sizes may differ; other repaints reuse
    // them. Overlays beyond the texture array are not drawn.
    if (overlaysDirty_) {
      if (texture) glDeleteTextures(1, &texture);
      texture = MakeTexture(o.width, o.height);
      Upload(texture, o.width, o.height, o.rgba.data());
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    DrawQuad(o.x, o.y, o.width, o.height, float(o.width) / PowerOfTwo(o.width),
             float(o.height) / PowerOfTwo(o.height));
  }
  overlaysDirty_ = false;
  glDisable(GL_BLEND);
  // Called before the swap, while the finished image is still in the back buffer.
  if (presented_) presented_(clock_);
  Platform().SwapBuffers();
}

namespace {
// Lives until the process ends, like every engine singleton.
CVideoPlayer* g_player = nullptr;
}  // namespace

void InstallVideoPlayer(const std::string& gameFolder) {
  // The player is created once; later calls change its folder and register the same object again.
  if (!g_player)
    g_player = new CVideoPlayer(gameFolder);
  else
    g_player->SetGameFolder(gameFolder);
  SetVideoPlayer(g_player);
}

// Null until InstallVideoPlayer has run.
CVideoPlayer* ClipPlayer() { return g_player; }
