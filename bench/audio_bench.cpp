// Cost of the decoder thread: CPU time to keep 16 Ogg Vorbis streams (44.1 kHz
// stereo, 10 s each) playing for 10 seconds, against vorbisfile decoding the
// same streams to memory in a plain loop. The device copies the PCM into a
// ring and plays it at real speed, as a sound card would.

#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "audio/audio_output.h"
#include "platform/audio_device.h"
#include "platform/test/test_platform.h"
#include "tests/audio/audio_fixtures.h"

namespace {

constexpr int kStreams = 16;
constexpr int kSeconds = 10;
constexpr int kRate = 44100;

const std::vector<std::vector<uint8_t>>& Streams() {
  static const std::vector<std::vector<uint8_t>> streams = [] {
    std::vector<std::vector<uint8_t>> all;
    uint32_t noise = 99;
    for (int s = 0; s < kStreams; ++s) {
      // A chord with some noise, different for every stream.
      std::vector<int16_t> pcm(size_t(kRate) * kSeconds * 2);
      for (size_t i = 0; i < pcm.size() / 2; ++i) {
        double t = double(i) / kRate;
        noise = noise * 1664525 + 1013904223;
        double v = 0.2 * std::sin(2 * M_PI * (220 + 20 * s) * t) +
                   0.15 * std::sin(2 * M_PI * (330 + 15 * s) * t) +
                   0.05 * (int(noise >> 16) % 2000 - 1000) / 1000.0;
        pcm[2 * i] = pcm[2 * i + 1] = int16_t(v * 32767);
      }
      all.push_back(EncodeOgg(pcm, 2, kRate, 0.4f));
    }
    return all;
  }();
  return streams;
}

class CRealTimeVoice : public IAudioVoice {
 public:
  // simulatedBytes: the bytes every voice has played, moved by the caller;
  // nullptr plays by the wall clock.
  explicit CRealTimeVoice(const uint64_t* simulatedBytes) : simulated_(simulatedBytes) {}
  bool SetData(const void*, size_t) override { return false; }
  bool Queue(const void* pcm, size_t bytes) override {
    const auto* p = static_cast<const uint8_t*>(pcm);
    while (bytes > 0) {
      size_t n = std::min(bytes, ring_.size() - pos_);
      memcpy(ring_.data() + pos_, p, n);
      pos_ = (pos_ + n) % ring_.size();
      p += n;
      bytes -= n;
      queued_ += n;
    }
    return true;
  }
  void SetGain(float) override {}
  void Play(bool) override {
    if (!playing_) start_ = std::chrono::steady_clock::now();
    playing_ = true;
  }
  void Stop() override { playing_ = false; }
  bool IsPlaying() override { return playing_; }
  uint64_t PlayedBytes() override {
    if (simulated_) return std::min(*simulated_, queued_);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    return std::min<uint64_t>(uint64_t(seconds * kRate) * 4, queued_);
  }

 private:
  std::vector<uint8_t> ring_ = std::vector<uint8_t>(CAudioOutput::kRingBytes);
  size_t pos_ = 0;
  uint64_t queued_ = 0;
  bool playing_ = false;
  std::chrono::steady_clock::time_point start_;
  const uint64_t* simulated_;
};

class CRealTimeDevice : public IAudioDevice {
 public:
  explicit CRealTimeDevice(const uint64_t* simulatedBytes = nullptr) : simulated_(simulatedBytes) {}
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat&, bool streaming) override {
    return streaming ? std::make_unique<CRealTimeVoice>(simulated_) : nullptr;
  }

 private:
  const uint64_t* simulated_;
};

void BM_DecoderThread16Streams10s(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  for (auto _ : state) {
    CAudioOutput out;
    out.Init(std::make_unique<CRealTimeDevice>(), true);
    for (const auto& s : Streams()) out.Play(out.OpenMemory(s), false, 0);
    std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
    state.counters["streams_still_playing"] = out.ActiveStreams();
  }
}
BENCHMARK(BM_DecoderThread16Streams10s)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same work with the passes run back to back on simulated time (each
// pass moves every cursor by 15 ms): the decoding without the sleeps.
void BM_DecoderPasses16Streams10sSimulated(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  for (auto _ : state) {
    CAudioOutput out;
    uint64_t played = 0;
    out.Init(std::make_unique<CRealTimeDevice>(&played), false);
    for (const auto& s : Streams()) out.Play(out.OpenMemory(s), false, 0);
    for (int pass = 0; pass < kSeconds * 1000 / CAudioOutput::kThreadSleepMs; ++pass) {
      out.DecoderPass();
      played += 2646;  // 15 ms of 44.1 kHz stereo
    }
  }
}
BENCHMARK(BM_DecoderPasses16Streams10sSimulated)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlainDecode16Streams(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  std::vector<char> pcm(size_t(kRate) * kSeconds * 4 + 65536);
  for (auto _ : state) {
    for (const auto& s : Streams()) {
      OggVorbis_File vf;
      ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
      ov_open_callbacks(nullptr, &vf, reinterpret_cast<const char*>(s.data()), long(s.size()),
                        none);
      size_t at = 0;
      int bitstream = 0;
      long n;
      while (at + 8192 <= pcm.size() &&
             (n = ov_read(&vf, pcm.data() + at, 8192, 0, 2, 1, &bitstream)) > 0)
        at += size_t(n);
      ov_clear(&vf);
      benchmark::DoNotOptimize(pcm.data());
    }
  }
}
BENCHMARK(BM_PlainDecode16Streams)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
