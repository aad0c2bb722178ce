// The audio device on OpenAL Soft: one context on the default device, two
// sources per voice; streaming voices recycle a pool of queued buffers.

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/audio_device.h"

namespace {

// Largest piece handed to one OpenAL buffer when streaming.
constexpr size_t kQueueChunk = 65536;

// OpenAL Soft 1.19 does not tell how many speakers the device has, and each
// way of playing a sound fails on some: stereo data played direct goes to the
// left and right speakers as it is, and a mono device, which has neither,
// drops it; a mono source is panned to the centre, at full level on a mono
// device but 4.5 dB down on each side of a stereo one. So every voice plays
// on two sources started together: the mono mix panned to the centre, and the
// stereo data direct at the share the centre pan leaves out. Both devices then
// play a sound at its own level.
constexpr float kCentrePan = 0.59566f;  // 10^(-4.5 / 20)
constexpr float kDirectShare = 1.0f - kCentrePan;

struct TPair {
  ALuint direct = 0;
  ALuint panned = 0;
};

bool ValidFormat(const TAudioFormat& format) {
  return format.sampleRate > 0 && (format.channels == 1 || format.channels == 2) &&
         (format.bitsPerSample == 16 || format.bitsPerSample == 8);
}

ALenum StereoFormat(int sampleBytes) {
  return sampleBytes == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8;
}
ALenum MonoFormat(int sampleBytes) { return sampleBytes == 2 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8; }

int SampleAt(const uint8_t* p, int sampleBytes) {
  if (sampleBytes == 2) return static_cast<int16_t>(p[0] | (p[1] << 8));
  return p[0] - 128;
}
void PutSample(uint8_t* p, int value, int sampleBytes) {
  if (sampleBytes == 2) {
    p[0] = static_cast<uint8_t>(value & 0xff);
    p[1] = static_cast<uint8_t>((value >> 8) & 0xff);
  } else {
    p[0] = static_cast<uint8_t>(value + 128);
  }
}

// The data of both sources: `stereo` for the direct one (mono samples
// doubled), `mono` for the panned one (stereo frames averaged).
void Split(const void* pcm, size_t bytes, int sampleBytes, int channels,
           std::vector<uint8_t>& stereo, std::vector<uint8_t>& mono) {
  const auto* p = static_cast<const uint8_t*>(pcm);
  size_t frames = bytes / (size_t(sampleBytes) * channels);
  stereo.resize(frames * sampleBytes * 2);
  mono.resize(frames * sampleBytes);
  for (size_t i = 0; i < frames; ++i) {
    const uint8_t* f = p + i * sampleBytes * channels;
    if (channels == 1) {
      memcpy(&stereo[2 * i * sampleBytes], f, sampleBytes);
      memcpy(&stereo[(2 * i + 1) * sampleBytes], f, sampleBytes);
      memcpy(&mono[i * sampleBytes], f, sampleBytes);
    } else {
      memcpy(&stereo[2 * i * sampleBytes], f, 2 * sampleBytes);
      int sum = SampleAt(f, sampleBytes) + SampleAt(f + sampleBytes, sampleBytes);
      PutSample(&mono[i * sampleBytes], sum / 2, sampleBytes);
    }
  }
}

// OpenAL's error state is shared by both threads that use voices, so calls
// are checked by their effect on the object instead.
ALuint NewSource(bool direct) {
  ALuint source = 0;
  alGenSources(1, &source);
  if (!source || !alIsSource(source)) return 0;
  // Plain output: no distance model, centred.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  if (direct) alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  return source;
}

bool NewPair(TPair& pair) {
  if (!alIsExtensionPresent("AL_SOFT_direct_channels")) return false;
  pair.direct = NewSource(true);
  pair.panned = pair.direct ? NewSource(false) : 0;
  if (pair.panned) return true;
  if (pair.direct) alDeleteSources(1, &pair.direct);
  return false;
}

void DeletePair(TPair& pair) {
  ALuint sources[2] = {pair.direct, pair.panned};
  alSourceStopv(2, sources);
  alSourcei(pair.direct, AL_BUFFER, 0);
  alSourcei(pair.panned, AL_BUFFER, 0);
  alDeleteSources(2, sources);
}

void PlayPair(const TPair& pair) {
  ALuint sources[2] = {pair.direct, pair.panned};
  alSourcePlayv(2, sources);  // starts both in the same mixing step
}
void StopPair(const TPair& pair) {
  ALuint sources[2] = {pair.direct, pair.panned};
  alSourceStopv(2, sources);
}
void SetPairGain(const TPair& pair, float gain) {
  alSourcef(pair.direct, AL_GAIN, gain * kDirectShare);
  alSourcef(pair.panned, AL_GAIN, gain);
}

ALint StateOf(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

bool Fill(ALuint buffer, ALenum format, const std::vector<uint8_t>& data, int rate) {
  alBufferData(buffer, format, data.data(), static_cast<ALsizei>(data.size()), rate);
  ALint size = -1;
  alGetBufferi(buffer, AL_SIZE, &size);
  return size == static_cast<ALint>(data.size());
}

class COpenALStaticVoice : public IAudioVoice {
 public:
  COpenALStaticVoice(const TPair& pair, const TAudioFormat& f)
      : pair_(pair),
        rate_(f.sampleRate),
        sampleBytes_(f.bitsPerSample / 8),
        channels_(f.channels) {}
  ~COpenALStaticVoice() override {
    DeletePair(pair_);
    if (buffers_[0]) alDeleteBuffers(2, buffers_);
  }

  bool SetData(const void* pcm, size_t bytes) override {
    StopPair(pair_);
    alSourcei(pair_.direct, AL_BUFFER, 0);
    alSourcei(pair_.panned, AL_BUFFER, 0);
    if (!buffers_[0]) alGenBuffers(2, buffers_);
    if (!buffers_[0] || !buffers_[1]) return false;
    std::vector<uint8_t> stereo, mono;
    Split(pcm, bytes, sampleBytes_, channels_, stereo, mono);
    if (!Fill(buffers_[0], StereoFormat(sampleBytes_), stereo, rate_) ||
        !Fill(buffers_[1], MonoFormat(sampleBytes_), mono, rate_))
      return false;
    alSourcei(pair_.direct, AL_BUFFER, static_cast<ALint>(buffers_[0]));
    alSourcei(pair_.panned, AL_BUFFER, static_cast<ALint>(buffers_[1]));
    ALint direct = 0, panned = 0;
    alGetSourcei(pair_.direct, AL_BUFFER, &direct);
    alGetSourcei(pair_.panned, AL_BUFFER, &panned);
    return direct == static_cast<ALint>(buffers_[0]) && panned == static_cast<ALint>(buffers_[1]);
  }
  bool Queue(const void*, size_t) override { return false; }
  void SetGain(float gain) override { SetPairGain(pair_, gain); }
  void Play(bool loop) override {
    alSourcei(pair_.direct, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcei(pair_.panned, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    PlayPair(pair_);
  }
  void Stop() override { StopPair(pair_); }
  bool IsPlaying() override { return StateOf(pair_.panned) == AL_PLAYING; }
  uint64_t PlayedBytes() override {
    ALint offset = 0;  // in the panned source's mono bytes
    alGetSourcei(pair_.panned, AL_BYTE_OFFSET, &offset);
    return offset > 0 ? static_cast<uint64_t>(offset) * channels_ : 0;
  }

 private:
  TPair pair_;
  ALuint buffers_[2] = {0, 0};  // direct, panned
  int rate_;
  int sampleBytes_;
  int channels_;
};

class COpenALStreamVoice : public IAudioVoice {
 public:
  COpenALStreamVoice(const TPair& pair, const TAudioFormat& f)
      : pair_(pair),
        rate_(f.sampleRate),
        sampleBytes_(f.bitsPerSample / 8),
        channels_(f.channels) {}
  ~COpenALStreamVoice() override {
    DeletePair(pair_);
    for (auto& q : queued_) {
      free_.push_back(q.direct);
      free_.push_back(q.panned);
    }
    if (!free_.empty()) alDeleteBuffers(static_cast<ALsizei>(free_.size()), free_.data());
  }

  bool SetData(const void*, size_t) override { return false; }

  bool Queue(const void* pcm, size_t bytes) override {
    Reclaim();
    const auto* p = static_cast<const uint8_t*>(pcm);
    const size_t frame = size_t(sampleBytes_) * channels_;
    while (bytes >= frame) {
      size_t n = std::min(bytes, kQueueChunk / frame * frame);
      ALuint direct = TakeBuffer(), panned = TakeBuffer();
      if (!direct || !panned) {
        if (direct) free_.push_back(direct);
        return false;
      }
      Split(p, n, sampleBytes_, channels_, stereo_, mono_);
      bool ok = Fill(direct, StereoFormat(sampleBytes_), stereo_, rate_) &&
                Fill(panned, MonoFormat(sampleBytes_), mono_, rate_) &&
                QueueOn(pair_.direct, direct);
      if (ok && !QueueOn(pair_.panned, panned)) {
        // Keep both queues the same length: take the direct buffer back.
        alSourceStop(pair_.direct);
        ok = false;
      }
      if (!ok) {
        free_.push_back(direct);
        free_.push_back(panned);
        return false;
      }
      queued_.push_back({direct, panned, n});
      p += n;
      bytes -= n;
    }
    KeepPlaying();
    return true;
  }

  void SetGain(float gain) override { SetPairGain(pair_, gain); }
  void Play(bool) override {
    playing_ = true;
    KeepPlaying();
  }
  void Stop() override {
    playing_ = false;
    StopPair(pair_);
    Reclaim();
  }
  bool IsPlaying() override { return StateOf(pair_.panned) == AL_PLAYING; }

  uint64_t PlayedBytes() override {
    Reclaim();
    ALint offset = 0;  // in the panned source's mono bytes
    if (StateOf(pair_.panned) == AL_PLAYING) alGetSourcei(pair_.panned, AL_BYTE_OFFSET, &offset);
    uint64_t played = unqueuedBytes_ + static_cast<uint64_t>(std::max(offset, 0)) * channels_;
    // The source may run dry between the reclaim and the offset query, which
    // then reads 0 for buffers not yet unqueued: never report going back.
    played_ = std::max(played_, played);
    KeepPlaying();
    return played_;
  }

 private:
  struct TQueued {
    ALuint direct;
    ALuint panned;
    size_t bytes;
  };

  ALuint TakeBuffer() {
    ALuint buffer = 0;
    if (!free_.empty()) {
      buffer = free_.back();
      free_.pop_back();
    } else {
      alGenBuffers(1, &buffer);
    }
    return buffer;
  }

  static bool QueueOn(ALuint source, ALuint buffer) {
    ALint before = 0, after = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &before);
    alSourceQueueBuffers(source, 1, &buffer);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &after);
    return after == before + 1;
  }

  // Both sources play the same lengths in step, so buffers come back in pairs.
  void Reclaim() {
    ALint direct = 0, panned = 0;
    alGetSourcei(pair_.direct, AL_BUFFERS_PROCESSED, &direct);
    alGetSourcei(pair_.panned, AL_BUFFERS_PROCESSED, &panned);
    ALint processed = std::min(direct, panned);
    while (processed-- > 0 && !queued_.empty()) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(pair_.direct, 1, &buffer);
      free_.push_back(buffer);
      alSourceUnqueueBuffers(pair_.panned, 1, &buffer);
      free_.push_back(buffer);
      unqueuedBytes_ += queued_.front().bytes;
      queued_.pop_front();
    }
  }

  // A pair that ran dry stops by itself; start it again once data is there.
  void KeepPlaying() {
    if (!playing_ || queued_.empty()) return;
    if (StateOf(pair_.panned) != AL_PLAYING) PlayPair(pair_);
  }

  TPair pair_;
  int rate_;
  int sampleBytes_;
  int channels_;
  std::vector<uint8_t> stereo_, mono_;
  bool playing_ = false;
  std::deque<TQueued> queued_;
  std::vector<ALuint> free_;
  uint64_t unqueuedBytes_ = 0;
  uint64_t played_ = 0;
};

class COpenALDevice : public IAudioDevice {
 public:
  COpenALDevice(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}
  ~COpenALDevice() override {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& format, bool streaming) override {
    if (!ValidFormat(format)) return nullptr;
    TPair pair;
    if (!NewPair(pair)) return nullptr;
    if (streaming) return std::make_unique<COpenALStreamVoice>(pair, format);
    return std::make_unique<COpenALStaticVoice>(pair, format);
  }

 private:
  ALCdevice* device_;
  ALCcontext* context_;
};

}  // namespace

std::unique_ptr<IAudioDevice> OpenDefaultAudioDevice() {
  ALCdevice* device = alcOpenDevice(nullptr);
  if (!device) return nullptr;
  // OpenAL Soft's "null" backend plays into nothing: that is no device.
  const ALCchar* name = alcGetString(device, ALC_ALL_DEVICES_SPECIFIER);
  if (name && strcmp(name, "No Output") == 0) {
    alcCloseDevice(device);
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  return std::make_unique<COpenALDevice>(device, context);
}
