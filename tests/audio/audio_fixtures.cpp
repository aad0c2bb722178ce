#include "tests/audio/audio_fixtures.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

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
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) abort();
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 1234);
  ogg_packet header, comm, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comm);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto put = [&](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og)) put(og);
  size_t frames = samples.size() / channels;
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min<size_t>(1024, frames - done);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buffer = vorbis_analysis_buffer(&vd, int(n));
      for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < channels; ++c)
          buffer[c][i] = samples[(done + i) * channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, int(n));
      done += n;
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          put(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (n == 0) {
      while (ogg_stream_flush(&os, &og)) put(og);
      eos = true;
    }
  }
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<uint8_t> DecodeOgg(const std::vector<uint8_t>& ogg) {
  std::vector<uint8_t> out;
  OggVorbis_File vf;
  ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
  if (ov_open_callbacks(nullptr, &vf, reinterpret_cast<const char*>(ogg.data()), long(ogg.size()),
                        none) != 0)
    return out;
  char buffer[8192];
  int bitstream = 0;
  long n;
  while ((n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &bitstream)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  ov_clear(&vf);
  return out;
}

std::vector<uint8_t> MakeWav(const std::vector<int16_t>& samples, int channels, int rate) {
  std::vector<uint8_t> out;
  auto u32 = [&](uint32_t v) {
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
  state->advancePerRead = advancePerRead;
  state->refuseQueue = refuseQueue;
  voices.push_back(state);
  return std::make_unique<CFakeVoice>(state);
}
