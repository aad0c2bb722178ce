#pragma once
// The audio output: static WAV slots (handles 0..63) loaded whole into device
// voices, and Ogg Vorbis stream slots (handles 64..127) kept compressed in
// memory and decoded by a background thread that wakes every 15 ms. Stream
// slots are shared with that thread through request flags and an exchanged
// attenuation, without locks. Without a device every operation does nothing
// and Open still returns handles, which never sound.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IAudioDevice;

// Attenuation in hundredths of a decibel (0 or less) as a linear gain.
float AttenuationToGain(int attenuation);

class CAudioOutput {
 public:
  static constexpr int kWavSlots = 64;
  static constexpr int kStreamSlots = 64;
  static constexpr int kStreamBase = 64;      // handle of stream slot 0
  static constexpr int kRingBytes = 1000000;  // ring of every stream
  static constexpr int kAheadBytes = 500000;  // most decoded ahead of the cursor
  static constexpr int kDecodeStep = 8192;    // largest decode call
  // A running stream is topped up once this much room is free below the
  // ahead limit, so a wake decodes one long run of one stream while its
  // decoder state is in the cache instead of a few packets of every stream.
  // 180,000 bytes (1 s of 44.1 kHz stereo) are still queued then. One
  // stream is topped up per wake, streams that started together thus take
  // turns; a stream whose queue falls below kUrgentBytes (0.5 s) is topped
  // up at once whatever the others did.
  static constexpr int kTopUpBytes = 320000;
  static constexpr int kUrgentBytes = 88200;
  static constexpr int kThreadSleepMs = 15;

  CAudioOutput();
  ~CAudioOutput();  // stops the thread and releases everything
  CAudioOutput(const CAudioOutput&) = delete;
  CAudioOutput& operator=(const CAudioOutput&) = delete;

  // Opens the default device and starts the decoder thread.
  void Init();
  // With a given device (nullptr: none). Without the thread the caller runs
  // the passes itself with DecoderPass.
  void Init(std::unique_ptr<IAudioDevice> device, bool startThread);
  bool HasDevice() const;
  // The device itself, for a player that streams its own sound (video
  // clips); nullptr without one.
  IAudioDevice* Device() const;

  // Reads size bytes at offset of the file (size -1: to its end); a path that
  // cannot be opened is tried again with ".ogg" appended. -1 on failure.
  int Open(const std::string& path, int64_t offset, int64_t size);
  // The same from bytes already in memory (taken over).
  int OpenMemory(std::vector<uint8_t> data);

  // WAV: set the attenuation and play at once. Stream: when open, not
  // stopping and not yet playing, records the loop flag and the attenuation
  // and raises the play request.
  void Play(int handle, bool loop, int attenuation);
  void Stop(int handle);
  void Close(int handle);
  bool IsPlaying(int handle) const;
  // Milliseconds played, counting on across loops; -1 when not playing.
  int Position(int handle) const;
  void SetAttenuation(int handle, int attenuation);
  // A stream handle is kStreamBase + slot + kStreamSlots x the slot's
  // generation, which grows each time the slot is opened: a handle kept
  // after its stream ended never addresses the slot's next sound.
  static bool IsStreamHandle(int handle) { return handle >= kStreamBase; }
  static int StreamSlotOf(int handle) { return (handle - kStreamBase) % kStreamSlots; }
  static constexpr int kGenerations = (1 << 24);

  // One pass of the decoder thread over the stream slots.
  void DecoderPass();
  // Stream slots in use (active), for tests.
  int ActiveStreams() const;
  // Decoded bytes queued ahead of the play cursor of a running stream, -1
  // when it is not running; for tests (decoder thread side, no thread).
  int64_t StreamAhead(int handle) const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> impl_;
};

// The process's audio output.
CAudioOutput& AudioOutput();
// Its Init, as the start-up calls it once the window exists.
void StartAudioOutput();
