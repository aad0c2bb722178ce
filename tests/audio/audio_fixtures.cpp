/*
 * Builds sound data in memory and stands in for the audio hardware. A sine tone made here can be
 * wrapped as WAV bytes or encoded to Ogg Vorbis, and a Vorbis stream can be decoded back to 16-bit
 * samples for comparison. The fake device makes voices that only write down what they are told. A
 * voice and the device share one state object, so a test can read or change it while the voice
 * lives and still read it after the voice is gone.
 */
#include "tests/audio/audio_fixtures.h"

#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "tools/tgsound/ogg_encoder.h"

// The peak is amplitude * 32767, so amplitude must stay within 0 to 1 for the samples to fit 16
// bits.
std::vector<int16_t> Tone(double frequency, int frames, int rate, int channels, double amplitude) {
  std::vector<int16_t> out(size_t(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    double v = amplitude * 32767.0 * std::sin(2 * M_PI * frequency * i / rate);
    for (int c = 0; c < channels; ++c)
      out[size_t(i) * channels + c] = static_cast<int16_t>(std::lround(v));
  }
  return out;
}

std::vector<uint8_t> EncodeOgg(const std::vector<int16_t>& samples, int channels, int rate,
                               float quality) {
  std::vector<float> scaled(samples.size());
  // Dividing by 32768 maps the full 16-bit range to -1 up to just below 1.
  for (size_t i = 0; i < samples.size(); ++i) scaled[i] = samples[i] / 32768.0f;
  std::vector<uint8_t> out;
  if (!EncodeOggVorbis(scaled.data(), samples.size() / channels, channels, rate, quality, 1234,
                       out))
    abort();
  return out;
}

std::vector<uint8_t> DecodeOgg(const std::vector<uint8_t>& ogg) {
  std::vector<uint8_t> out;
  OggVorbis_File vf;
  // Without callbacks vorbisfile can't read or seek, so the whole stream is handed over as the
  // initial bytes.
  ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(nullptr, &vf, reinterpret_cast<const char*>(ogg.data()), long(ogg.size()),
                        none) != 0)
    return out;
  char buffer[8192];
  int bitstream = 0;
  long n;
  // Asks for little-endian, 16-bit, signed samples. Zero is the end and a negative value an error;
  // both end the loop, and what was decoded so far is returned.
  while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  ov_clear(&vf);
  return out;
}

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
    // Written byte by byte, low byte first, so the file comes out the same whatever the host's
    // byte order.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  auto u16 = [&](uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
  };
  auto tag = [&](const char* t) {
    for (; *t; ++t) out.push_back(uint8_t(*t));
  };
  uint32_t dataBytes = uint32_t(samples.size() * 2);
  out.reserve(44 + dataBytes);
  tag("RIFF");
  // The RIFF size leaves out its own 8-byte header: 100 mono frames are 200 data bytes, a size of
  // 236 and a file of 244 bytes.
  u32(36 + dataBytes);
  tag("WAVEfmt ");
  u32(16);
  u16(1);
  u16(uint16_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate * channels * 2));
  u16(uint16_t(channels * 2));
  u16(16);
  tag("data");
  u32(dataBytes);
  for (int16_t s : samples) u16(uint16_t(s));
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

namespace {

class CFakeVoice : public IAudioVoice {
 public:
  explicit CFakeVoice(std::shared_ptr<TFakeVoiceState> state) : s_(std::move(state)) {}
  ~CFakeVoice() override { s_->destroyed = true; }
  // Replaces what was there. The data is stored even for a streaming voice, but false is returned,
  // as such a voice should be fed through Queue.
  bool SetData(const void* pcm, size_t bytes) override {
    auto p = static_cast<const uint8_t*>(pcm);
    s_->queued.assign(p, p + bytes);
    return !s_->streaming;
  }
  bool Queue(const void* pcm, size_t bytes) override {
    auto p = static_cast<const uint8_t*>(pcm);
    if (s_->refuseQueue) return false;
    s_->queued.insert(s_->queued.end(), p, p + bytes);
    return s_->streaming;
  }
  void SetGain(float gain) override { s_->gain = gain; }
  void Play(bool loop) override {
    s_->playing = true;
    s_->loop = loop;
  }
  void Stop() override { s_->playing = false; }
  bool IsPlaying() override { return s_->playing; }
  // Reading moves the cursor, never past the queued data: with 1000 bytes queued and 400 per read
  // it gives 400, 800, 1000. Static or stopped voices stay put.
  uint64_t PlayedBytes() override {
    if (s_->streaming && s_->playing)
      s_->played = std::min<uint64_t>(s_->played + s_->advancePerRead, s_->queued.size());
    return s_->played;
  }

 private:
  std::shared_ptr<TFakeVoiceState> s_;
};

}  // namespace

std::unique_ptr<IAudioVoice> CFakeAudioDevice::CreateVoice(const TAudioFormat& format,
                                                           bool streaming) {
  if (refuse) return nullptr;
  auto state = std::make_shared<TFakeVoiceState>();
  state->format = format;
  state->streaming = streaming;
  // Copied when the voice is made, so later changes on the device affect new voices only.
  state->advancePerRead = advancePerRead;
  state->refuseQueue = refuseQueue;
  voices.push_back(state);
  return std::make_unique<CFakeVoice>(state);
}
