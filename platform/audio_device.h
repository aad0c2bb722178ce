#pragma once
// The sound device behind the engine's audio output: voices that play 16- or
// 8-bit PCM, either one whole sound (static) or a queue the caller keeps
// filling (streaming). platform/openal implements it on OpenAL Soft.

#include <cstddef>
#include <cstdint>
#include <memory>

struct TAudioFormat {
  int channels = 2;        // 1 or 2
  int sampleRate = 44100;  // frames per second
  int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed little-endian)
};

class IAudioVoice {
 public:
  virtual ~IAudioVoice() = default;

  // Static voices: the whole sound, replacing what was there. False when the
  // device refuses the data.
  virtual bool SetData(const void* pcm, size_t bytes) = 0;
  // Streaming voices: appends PCM after what is queued. A voice that ran dry
  // while playing resumes with the new data.
  virtual bool Queue(const void* pcm, size_t bytes) = 0;

  virtual void SetGain(float gain) = 0;  // linear amplitude factor, 0..1
  virtual void Play(bool loop) = 0;      // loop: static voices only
  virtual void Stop() = 0;
  virtual bool IsPlaying() = 0;
  // Static voices: the byte offset of the play cursor in the sound. Streaming
  // voices: the bytes played since the first Queue, never decreasing.
  virtual uint64_t PlayedBytes() = 0;
};

class IAudioDevice {
 public:
  virtual ~IAudioDevice() = default;
  // nullptr when the device cannot play that format or has no voice left.
  virtual std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& format, bool streaming) = 0;
};

// The system's default output device; nullptr when none can be opened (the
// engine then runs silently).
std::unique_ptr<IAudioDevice> OpenDefaultAudioDevice();
