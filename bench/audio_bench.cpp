// Cost of the decoder thread: CPU time to keep 16 Ogg Vorbis streams (44.1 kHz
// stereo, 10 s each) playing for 10 seconds, against vorbisfile decoding the
// same streams to memory in a plain loop. The device copies the PCM into a
// ring and plays it at real speed, as a sound card would.
//
// The figure that counts is the decoder thread's own CPU time, read from its
// thread clock; the process CPU time is shown beside it. On OpenAL Soft the
// process time also holds the library's mixer thread.

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <time.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The plain loop: every stream decoded whole with vorbisfile, one after the
// other. Returns the calling thread's CPU time in milliseconds.
double PlainDecodeAll() {
  static std::vector<char> pcm(size_t(kRate) * kSeconds * 4 + 65536);
  double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  for (const auto& s : Streams()) {
    OggVorbis_File vf;
    ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
    ov_open_callbacks(nullptr, &vf, reinterpret_cast<const char*>(s.data()), long(s.size()), none);
    size_t at = 0;
    int bitstream = 0;
    long n;
    while (at + 8192 <= pcm.size() &&
           (n = ov_read(&vf, pcm.data() + at, 8192, 0, 2, 1, &bitstream)) > 0)
      at += size_t(n);
    ov_clear(&vf);
    benchmark::DoNotOptimize(pcm.data());
  }
  return CpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
}

double MedianPlainDecodeMs() {
  double runs[3];
  for (double& r : runs) r = PlainDecodeAll();
  std::sort(runs, runs + 3);
  return runs[1];
}

// What the decoder thread hands to the device, and which thread that is.
struct TMeter {
  std::atomic<bool> seen{false};
  pthread_t thread{};
  std::atomic<uint64_t> queueCalls{0};
  std::atomic<uint64_t> queuedBytes{0};

  void Note() {
    if (!seen.load(std::memory_order_acquire)) {
      thread = pthread_self();
      seen.store(true, std::memory_order_release);
    }
  }
  // CPU time of the thread that called the voices, -1 when none did.
  double ThreadCpuMs() const {
    clockid_t clock;
    if (!seen.load(std::memory_order_acquire) || pthread_getcpuclockid(thread, &clock) != 0)
      return -1;
    return CpuMs(clock);
  }
};

// Forwards to a voice of the measured device, noting the calling thread.
class CMeteredVoice : public IAudioVoice {
 public:
  CMeteredVoice(std::unique_ptr<IAudioVoice> inner, TMeter& meter)
      : inner_(std::move(inner)), meter_(meter) {}
  bool SetData(const void* pcm, size_t bytes) override { return inner_->SetData(pcm, bytes); }
  bool Queue(const void* pcm, size_t bytes) override {
    meter_.Note();
    meter_.queueCalls.fetch_add(1, std::memory_order_relaxed);
    meter_.queuedBytes.fetch_add(bytes, std::memory_order_relaxed);
    return inner_->Queue(pcm, bytes);
  }
  void SetGain(float gain) override { inner_->SetGain(gain); }
  void Play(bool loop) override { inner_->Play(loop); }
  void Stop() override { inner_->Stop(); }
  bool IsPlaying() override { return inner_->IsPlaying(); }
  uint64_t PlayedBytes() override {
    meter_.Note();
    return inner_->PlayedBytes();
  }

 private:
  std::unique_ptr<IAudioVoice> inner_;
  TMeter& meter_;
};

class CMeteredDevice : public IAudioDevice {
 public:
  CMeteredDevice(std::unique_ptr<IAudioDevice> inner, TMeter& meter)
      : inner_(std::move(inner)), meter_(meter) {}
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& format, bool streaming) override {
    meter_.Note();
    std::unique_ptr<IAudioVoice> voice = inner_->CreateVoice(format, streaming);
    if (!voice) return nullptr;
    return std::make_unique<CMeteredVoice>(std::move(voice), meter_);
  }

 private:
  std::unique_ptr<IAudioDevice> inner_;
  TMeter& meter_;
};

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

// Plays every stream for 10 s of wall-clock time through the decoder thread
// and reports its CPU time against the plain loop's (plainMs, measured by the
// caller outside the timed loop).
void RunDecoderThread(benchmark::State& state, std::unique_ptr<IAudioDevice> device,
                      double plainMs) {
  TMeter meter;
  CAudioOutput out;
  out.Init(std::make_unique<CMeteredDevice>(std::move(device), meter), true);
  for (const auto& s : Streams()) out.Play(out.OpenMemory(s), false, 0);
  std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
  double threadMs = meter.ThreadCpuMs();
  state.counters["streams_still_playing"] = out.ActiveStreams();
  state.counters["decoder_thread_cpu_ms"] = threadMs;
  state.counters["plain_decode_cpu_ms"] = plainMs;
  state.counters["thread_vs_plain"] = threadMs / plainMs;
  uint64_t calls = meter.queueCalls.load();
  state.counters["queue_calls"] = double(calls);
  state.counters["bytes_per_queue"] = calls ? double(meter.queuedBytes.load()) / double(calls) : 0;
}

void BM_DecoderThread16Streams10s(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  double plainMs = MedianPlainDecodeMs();
  for (auto _ : state) RunDecoderThread(state, std::make_unique<CRealTimeDevice>(), plainMs);
}
BENCHMARK(BM_DecoderThread16Streams10s)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The same on OpenAL Soft, its "wave" backend mixing in real time into
// /dev/null: alBufferData and the library's mixer thread are counted in the
// process time, the decoder thread's own figure stays comparable.
void BM_DecoderThreadOpenAL16Streams10s(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  std::string conf = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                     "/bench_audio_alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = stereo\n"
                         "[wave]\nfile = /dev/null\n";
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  std::unique_ptr<IAudioDevice> device = OpenDefaultAudioDevice();
  if (!device) {
    state.SkipWithError("no OpenAL Soft wave device");
    for (auto _ : state) {
    }
    return;
  }
  double plainMs = MedianPlainDecodeMs();
  for (auto _ : state) RunDecoderThread(state, std::move(device), plainMs);
}
BENCHMARK(BM_DecoderThreadOpenAL16Streams10s)
    ->Iterations(1)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Where the thread's extra time goes: the decoder passes run on this thread
// on the wall clock, 15 ms apart, counting only the CPU time inside the
// passes. Arg 0 sleeps between passes as the thread does (its time less the
// wake-ups), arg 1 busy-waits so the core never idles (the cost of time
// passing alone: caches shared with other work, not the idle core's clock).
void BM_DecoderPassesWallClock16Streams10s(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  const bool busyWait = state.range(0) != 0;
  double plainMs = MedianPlainDecodeMs();
  for (auto _ : state) {
    CAudioOutput out;
    out.Init(std::make_unique<CRealTimeDevice>(), false);
    for (const auto& s : Streams()) out.Play(out.OpenMemory(s), false, 0);
    double passesMs = 0;
    auto next = std::chrono::steady_clock::now();
    auto end = next + std::chrono::seconds(kSeconds);
    while (next < end) {
      next += std::chrono::milliseconds(CAudioOutput::kThreadSleepMs);
      if (busyWait) {
        while (std::chrono::steady_clock::now() < next) {
        }
      } else {
        std::this_thread::sleep_until(next);
      }
      double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
      out.DecoderPass();
      passesMs += CpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
    }
    state.counters["passes_cpu_ms"] = passesMs;
    state.counters["plain_decode_cpu_ms"] = plainMs;
    state.counters["passes_vs_plain"] = passesMs / plainMs;
  }
}
BENCHMARK(BM_DecoderPassesWallClock16Streams10s)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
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

// The engine's decode schedule: which stream queued how many bytes at which
// pass, taken from the passes run on simulated time.
struct TScheduledRun {
  int pass, stream;
  size_t bytes;
};

class CScheduleVoice : public CRealTimeVoice {
 public:
  CScheduleVoice(const uint64_t* simulated, int stream, const int* pass,
                 std::vector<TScheduledRun>& runs)
      : CRealTimeVoice(simulated), stream_(stream), pass_(pass), runs_(runs) {}
  bool Queue(const void* pcm, size_t bytes) override {
    runs_.push_back({*pass_, stream_, bytes});
    return CRealTimeVoice::Queue(pcm, bytes);
  }

 private:
  int stream_;
  const int* pass_;
  std::vector<TScheduledRun>& runs_;
};

class CScheduleDevice : public IAudioDevice {
 public:
  CScheduleDevice(const uint64_t* simulated, const int* pass, std::vector<TScheduledRun>& runs)
      : simulated_(simulated), pass_(pass), runs_(runs) {}
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat&, bool streaming) override {
    if (!streaming) return nullptr;
    return std::make_unique<CScheduleVoice>(simulated_, next_++, pass_, runs_);
  }

 private:
  const uint64_t* simulated_;
  const int* pass_;
  std::vector<TScheduledRun>& runs_;
  int next_ = 0;
};

std::vector<TScheduledRun> EngineSchedule() {
  std::vector<TScheduledRun> runs;
  CAudioOutput out;
  uint64_t played = 0;
  int pass = 0;
  out.Init(std::make_unique<CScheduleDevice>(&played, &pass, runs), false);
  for (const auto& s : Streams()) out.Play(out.OpenMemory(s), false, 0);
  for (; pass < kSeconds * 1000 / CAudioOutput::kThreadSleepMs; ++pass) {
    out.DecoderPass();
    played += 2646;
  }
  return runs;
}

// Plain vorbisfile decoding the runs of the engine's schedule at the
// engine's pace (a pass every 15 ms of wall-clock time); the calling
// thread's CPU time in milliseconds.
double PlainOnSchedule(const std::vector<TScheduledRun>& runs) {
  std::vector<OggVorbis_File> vf(Streams().size());
  std::vector<bool> open(Streams().size(), true);
  ov_callbacks none = {nullptr, nullptr, nullptr, nullptr};
  for (size_t i = 0; i < vf.size(); ++i)
    ov_open_callbacks(nullptr, &vf[i], reinterpret_cast<const char*>(Streams()[i].data()),
                      long(Streams()[i].size()), none);
  static std::vector<char> pcm(CAudioOutput::kAheadBytes + 8192);
  const double start = CpuMs(CLOCK_THREAD_CPUTIME_ID);
  auto next = std::chrono::steady_clock::now();
  size_t r = 0;
  for (int pass = 0; pass < kSeconds * 1000 / CAudioOutput::kThreadSleepMs; ++pass) {
    next += std::chrono::milliseconds(CAudioOutput::kThreadSleepMs);
    std::this_thread::sleep_until(next);
    for (; r < runs.size() && runs[r].pass == pass; ++r) {
      const size_t stream = size_t(runs[r].stream);
      size_t at = 0;
      int bitstream = 0;
      while (open[stream] && at < runs[r].bytes) {
        long n = ov_read(&vf[stream], pcm.data() + at, 8192, 0, 2, 1, &bitstream);
        if (n <= 0) {
          open[stream] = false;
          break;
        }
        at += size_t(n);
      }
      benchmark::DoNotOptimize(pcm.data());
    }
  }
  const double used = CpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
  for (auto& v : vf) ov_clear(&v);
  return used;
}

// The ratios side by side in one run: the decoder thread keeping the 16
// streams playing for 10 s, against vorbisfile decoding them in one burst
// and against vorbisfile decoding the engine's own runs on its schedule.
void BM_DecoderThreadAgainstBothBaselines(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  const double burstMs = MedianPlainDecodeMs();
  const std::vector<TScheduledRun> runs = EngineSchedule();
  for (auto _ : state) {
    TMeter meter;
    {
      CAudioOutput out;
      out.Init(std::make_unique<CMeteredDevice>(std::make_unique<CRealTimeDevice>(), meter), true);
      for (const auto& s : Streams()) out.Play(out.OpenMemory(s), false, 0);
      std::this_thread::sleep_for(std::chrono::seconds(kSeconds));
      state.counters["decoder_thread_cpu_ms"] = meter.ThreadCpuMs();
    }
    const double scheduledMs = PlainOnSchedule(runs);
    const double threadMs = state.counters["decoder_thread_cpu_ms"];
    state.counters["burst_cpu_ms"] = burstMs;
    state.counters["scheduled_cpu_ms"] = scheduledMs;
    state.counters["thread_vs_burst"] = threadMs / burstMs;
    state.counters["thread_vs_scheduled"] = threadMs / scheduledMs;
    state.counters["scheduled_vs_burst"] = scheduledMs / burstMs;
    state.counters["runs"] = double(runs.size());
    double bytes = 0;
    for (const TScheduledRun& run : runs) bytes += double(run.bytes);
    state.counters["bytes_per_run"] = runs.empty() ? 0 : bytes / double(runs.size());
  }
}
BENCHMARK(BM_DecoderThreadAgainstBothBaselines)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_PlainDecode16Streams(benchmark::State& state) {
  InstallTestPlatform();
  Streams();
  for (auto _ : state) PlainDecodeAll();
}
BENCHMARK(BM_PlainDecode16Streams)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
