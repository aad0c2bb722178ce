// The audio device on OpenAL Soft: one context on the default device, a
// source per voice; streaming voices recycle a pool of queued buffers.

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

// Mono data is played as stereo with both channels equal, so that it keeps
// its full level on both speakers (OpenAL Soft pans a mono source about 4.5 dB
// down on each side).
ALenum FormatOf(const TAudioFormat& format) {
  if (format.sampleRate <= 0 || (format.channels != 1 && format.channels != 2)) return 0;
  if (format.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  if (format.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  return 0;
}

// The bytes as the OpenAL buffer takes them: mono samples doubled.
const void* Widen(const void* pcm, size_t bytes, int sampleBytes, bool mono,
                  std::vector<uint8_t>& scratch, size_t& outBytes) {
  if (!mono) {
    outBytes = bytes;
    return pcm;
  }
  const auto* p = static_cast<const uint8_t*>(pcm);
  size_t samples = bytes / sampleBytes;
  scratch.resize(samples * sampleBytes * 2);
  for (size_t i = 0; i < samples; ++i) {
    memcpy(&scratch[2 * i * sampleBytes], p + i * sampleBytes, sampleBytes);
    memcpy(&scratch[(2 * i + 1) * sampleBytes], p + i * sampleBytes, sampleBytes);
  }
  outBytes = scratch.size();
  return scratch.data();
}

// OpenAL's error state is shared by both threads that use voices, so calls
// are checked by their effect on the object instead.
ALuint NewSource() {
  ALuint source = 0;
  alGenSources(1, &source);
  if (!source || !alIsSource(source)) return 0;
  // Plain output: no distance model, no panning.
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
  // Stereo data goes to the speakers as it is, not through virtual panning.
  if (alIsExtensionPresent("AL_SOFT_direct_channels"))
    alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
  return source;
}

ALint StateOf(ALuint source) {
  ALint state = AL_STOPPED;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  return state;
}

class COpenALStaticVoice : public IAudioVoice {
 public:
  COpenALStaticVoice(ALuint source, ALenum format, const TAudioFormat& f)
      : source_(source),
        format_(format),
        rate_(f.sampleRate),
        sampleBytes_(f.bitsPerSample / 8),
        mono_(f.channels == 1) {}
  ~COpenALStaticVoice() override {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    if (buffer_) alDeleteBuffers(1, &buffer_);
  }

  bool SetData(const void* pcm, size_t bytes) override {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    if (!buffer_) alGenBuffers(1, &buffer_);
    if (!buffer_) return false;
    std::vector<uint8_t> scratch;
    size_t n = 0;
    const void* data = Widen(pcm, bytes, sampleBytes_, mono_, scratch, n);
    alBufferData(buffer_, format_, data, static_cast<ALsizei>(n), rate_);
    ALint size = -1;
    alGetBufferi(buffer_, AL_SIZE, &size);
    if (size != static_cast<ALint>(n)) return false;
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    ALint attached = 0;
    alGetSourcei(source_, AL_BUFFER, &attached);
    return attached == static_cast<ALint>(buffer_);
  }
  bool Queue(const void*, size_t) override { return false; }
  void SetGain(float gain) override { alSourcef(source_, AL_GAIN, gain); }
  void Play(bool loop) override {
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source_);
  }
  void Stop() override { alSourceStop(source_); }
  bool IsPlaying() override { return StateOf(source_) == AL_PLAYING; }
  uint64_t PlayedBytes() override {
    ALint offset = 0;
    alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
    return offset > 0 ? static_cast<uint64_t>(offset) / (mono_ ? 2 : 1) : 0;
  }

 private:
  ALuint source_;
  ALuint buffer_ = 0;
  ALenum format_;
  int rate_;
  int sampleBytes_;
  bool mono_;
};

class COpenALStreamVoice : public IAudioVoice {
 public:
  COpenALStreamVoice(ALuint source, ALenum format, const TAudioFormat& f)
      : source_(source),
        format_(format),
        rate_(f.sampleRate),
        sampleBytes_(f.bitsPerSample / 8),
        mono_(f.channels == 1) {}
  ~COpenALStreamVoice() override {
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alDeleteSources(1, &source_);
    for (auto& q : queued_) free_.push_back(q.buffer);
    if (!free_.empty()) alDeleteBuffers(static_cast<ALsizei>(free_.size()), free_.data());
  }

  bool SetData(const void*, size_t) override { return false; }

  bool Queue(const void* pcm, size_t bytes) override {
    Reclaim();
    const auto* p = static_cast<const uint8_t*>(pcm);
    while (bytes > 0) {
      size_t n = std::min(bytes, kQueueChunk);
      ALuint buffer = 0;
      if (!free_.empty()) {
        buffer = free_.back();
        free_.pop_back();
      } else {
        alGenBuffers(1, &buffer);
        if (!buffer) return false;
      }
      size_t wide = 0;
      const void* data = Widen(p, n, sampleBytes_, mono_, scratch_, wide);
      alBufferData(buffer, format_, data, static_cast<ALsizei>(wide), rate_);
      ALint before = 0, after = 0;
      alGetSourcei(source_, AL_BUFFERS_QUEUED, &before);
      alSourceQueueBuffers(source_, 1, &buffer);
      alGetSourcei(source_, AL_BUFFERS_QUEUED, &after);
      if (after != before + 1) {
        free_.push_back(buffer);
        return false;
      }
      queued_.push_back({buffer, n});
      p += n;
      bytes -= n;
    }
    KeepPlaying();
    return true;
  }

  void SetGain(float gain) override { alSourcef(source_, AL_GAIN, gain); }
  void Play(bool) override {
    playing_ = true;
    KeepPlaying();
  }
  void Stop() override {
    playing_ = false;
    alSourceStop(source_);
    Reclaim();
  }
  bool IsPlaying() override { return StateOf(source_) == AL_PLAYING; }

  uint64_t PlayedBytes() override {
    Reclaim();
    ALint offset = 0;
    if (StateOf(source_) == AL_PLAYING) alGetSourcei(source_, AL_BYTE_OFFSET, &offset);
    uint64_t played = unqueuedBytes_ + static_cast<uint64_t>(std::max(offset, 0)) / (mono_ ? 2 : 1);
    // The source may run dry between the reclaim and the offset query, which
    // then reads 0 for buffers not yet unqueued: never report going back.
    played_ = std::max(played_, played);
    KeepPlaying();
    return played_;
  }

 private:
  struct TQueued {
    ALuint buffer;
    size_t bytes;
  };

  void Reclaim() {
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0 && !queued_.empty()) {
      ALuint buffer = 0;
      alSourceUnqueueBuffers(source_, 1, &buffer);
      unqueuedBytes_ += queued_.front().bytes;
      queued_.pop_front();
      free_.push_back(buffer);
    }
  }

  // A source that ran dry stops by itself; start it again once data is there.
  void KeepPlaying() {
    if (!playing_ || queued_.empty()) return;
    if (StateOf(source_) != AL_PLAYING) alSourcePlay(source_);
  }

  ALuint source_;
  ALenum format_;
  int rate_;
  int sampleBytes_;
  bool mono_;
  std::vector<uint8_t> scratch_;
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
    ALenum alFormat = FormatOf(format);
    if (!alFormat) return nullptr;
    ALuint source = NewSource();
    if (!source) return nullptr;
    if (streaming) return std::make_unique<COpenALStreamVoice>(source, alFormat, format);
    return std::make_unique<COpenALStaticVoice>(source, alFormat, format);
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
