#pragma once
// Sound fixtures for the audio tests and the decoder benchmark: tones,
// Ogg Vorbis encoding and plain decoding, WAV bytes, and a fake device whose
// play cursor the test moves.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_device.h"

// Interleaved 16-bit samples of a sine tone, the same on every channel.
std::vector<int16_t> Tone(double frequency, int frames, int rate, int channels, double amplitude);
// Encodes interleaved samples as one Ogg Vorbis stream (VBR quality 0..1).
std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                               float quality = 0.6f);
// Decodes a whole Ogg Vorbis stream with vorbisfile in a plain loop.
std::vector<uint8_t> DecodeOgg(const std::vector<uint8_t>& ogg);
// A canonical 16-byte-"fmt " PCM WAV file.
std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A device that keeps what is queued. Streaming voices play `advance` bytes
// each time their cursor is read (set per voice, or for all new voices).
struct TFakeVoiceState {
  TAudioFormat format;
  bool streaming = false;
  bool playing = false;
  bool loop = false;
  float gain = -1;
  std::vector<uint8_t> queued;  // everything queued (or the static data)
  uint64_t played = 0;
  uint64_t advancePerRead = 0;
  bool refuseQueue = false;
  bool destroyed = false;
};

class CFakeAudioDevice : public IAudioDevice {
 public:
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& format, bool streaming) override;
  // Every voice made, in order, also after it was destroyed.
  std::vector<std::shared_ptr<TFakeVoiceState>> voices;
  uint64_t advancePerRead = 0;  // for new streaming voices
  bool refuse = false;          // CreateVoice fails
  bool refuseQueue = false;     // new streaming voices refuse their data
};
