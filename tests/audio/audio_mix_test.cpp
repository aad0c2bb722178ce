// The audio output on OpenAL Soft with the mix captured: the "wave" backend,
// chosen by a config file in ALSOFT_CONF, writes what the device plays to a
// WAV file, which the tests then measure. Built twice: with a stereo device
// and with a mono one (TG_MIX_CHANNELS), where every sound must keep its level.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "audio/audio_output.h"
#include "audio/wav_file.h"
#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kRate = 44100;
#ifndef TG_MIX_CHANNELS
#define TG_MIX_CHANNELS 2
#endif
#if TG_MIX_CHANNELS == 1
#define TG_MIX_SUITE AudioMixMono
#else
#define TG_MIX_SUITE AudioMix
#endif
constexpr int kOutChannels = TG_MIX_CHANNELS;

// OpenAL Soft reads its configuration once per process, so the capture is
// set up before any test runs.
class CCaptureEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    dir_ = std::make_unique<CTempDir>();
    WavPath() = dir_->path() + "/mix.wav";
    std::string conf = dir_->path() + "/alsoft.conf";
    std::ofstream(conf)
        << "[general]\ndrivers = wave\nfrequency = 44100\nchannels = "
        << (kOutChannels == 1 ? "mono" : "stereo")
        << "\n"
           "sample-type = int16\noutput-limiter = false\ndither = false\nhrtf = false\n"
           "[wave]\nfile = "
        << WavPath() << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  void TearDown() override { dir_.reset(); }
  static std::string& WavPath() {
    static std::string path;
    return path;
  }

 private:
  std::unique_ptr<CTempDir> dir_;
};

[[maybe_unused]] testing::Environment* const g_capture =
    testing::AddGlobalTestEnvironment(new CCaptureEnvironment);

struct TCapture {
  std::vector<int16_t> left;  // the first channel of the mix
  bool ok = false;
};

// Runs `script` on an output over the captured device and returns the mix.
TCapture Capture(const std::function<void(CAudioOutput&)>& script) {
  TCapture capture;
  {
    CAudioOutput out;
    out.Init();
    if (!out.HasDevice()) return capture;
    script(out);
  }
  std::ifstream in(CCaptureEnvironment::WavPath(), std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  TWavInfo info;
  if (!ParseWav(bytes.data(), bytes.size(), info) || info.channels != kOutChannels ||
      info.bitsPerSample != 16 || info.sampleRate != kRate)
    return capture;
  const size_t frame = 2 * kOutChannels;
  for (size_t i = info.dataOffset; i + frame <= info.dataOffset + info.dataSize; i += frame)
    capture.left.push_back(static_cast<int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  capture.ok = true;
  return capture;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool WaitUntilSilent(CAudioOutput& out, int handle, int timeoutMs = 3000) {
  for (int t = 0; t < timeoutMs && out.IsPlaying(handle); t += 5) Sleep(5);
  return !out.IsPlaying(handle);
}

// Stretches of sound: [first, last] frames above the threshold, split where it
// stays quiet for more than 10 ms.
struct TRegion {
  size_t first, last;
  size_t Frames() const { return last - first + 1; }
};
std::vector<TRegion> Regions(const std::vector<int16_t>& x, int threshold = 300) {
  std::vector<TRegion> regions;
  size_t quiet = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    if (std::abs(x[i]) <= threshold) {
      ++quiet;
      continue;
    }
    if (regions.empty() || quiet > size_t(kRate / 100))
      regions.push_back({i, i});
    else
      regions.back().last = i;
    quiet = 0;
  }
  return regions;
}

// Frequency from the rising zero crossings inside [a, b).
double Frequency(const std::vector<int16_t>& x, size_t a, size_t b) {
  size_t first = 0, last = 0, n = 0;
  for (size_t i = a + 1; i < b; ++i)
    if (x[i - 1] < 0 && x[i] >= 0) {
      if (n == 0) first = i;
      last = i;
      ++n;
    }
  return n < 2 ? 0 : (n - 1) * double(kRate) / double(last - first);
}

double Rms(const std::vector<int16_t>& x, size_t a, size_t b) {
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(x[i]) * x[i];
  return std::sqrt(sum / double(b - a));
}

// Amplitude (0..1) of one frequency inside [a, b), by correlation.
double Amplitude(const std::vector<int16_t>& x, size_t a, size_t b, double frequency) {
  std::complex<double> sum = 0;
  for (size_t i = a; i < b; ++i)
    sum += double(x[i]) * std::polar(1.0, -2 * M_PI * frequency * double(i) / kRate);
  return 2 * std::abs(sum) / double(b - a) / 32767.0;
}

TEST(TG_MIX_SUITE, tone_is_heard_at_its_frequency_for_its_length) {
  struct TCase {
    const char* name;
    std::vector<uint8_t> file;
    int ms;
  } cases[] = {
      {"ogg_stream", EncodeOgg(Tone(440, kRate / 2, kRate, 2, 0.5), 2, kRate), 500},
      {"wav", MakeWav(Tone(440, kRate * 3 / 10, kRate, 2, 0.5), 2, kRate), 300},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool ended = false;
    TCapture cap = Capture([&](CAudioOutput& out) {
      Sleep(50);
      int h = out.OpenMemory(c.file);
      out.Play(h, false, 0);
      ended = WaitUntilSilent(out, h);
      Sleep(100);
    });
    ASSERT_TRUE(cap.ok);
    EXPECT_TRUE(ended);
    std::vector<TRegion> regions = Regions(cap.left);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_NEAR(regions[0].Frames() * 1000.0 / kRate, c.ms, 5.0);
    EXPECT_NEAR(Frequency(cap.left, regions[0].first, regions[0].last), 440.0, 1.0);
    double rms = Rms(cap.left, regions[0].first + 441, regions[0].last - 441);
    EXPECT_NEAR(rms / (0.5 * 32767 / std::sqrt(2.0)), 1.0, 0.03);
  }
}

TEST(TG_MIX_SUITE, looping_stream_has_no_gap_and_its_position_counts_across_loops) {
  // 200 ms of 450 Hz is exactly 90 periods.
  const double amplitude = 0.5;
  std::vector<uint8_t> ogg = EncodeOgg(Tone(450, kRate / 5, kRate, 2, amplitude), 2, kRate);
  std::vector<int> positions;
  TCapture cap = Capture([&](CAudioOutput& out) {
    int h = out.OpenMemory(ogg);
    out.Play(h, true, 0);
    for (int i = 0; i < 9; ++i) {
      Sleep(100);
      positions.push_back(out.Position(h));
    }
    out.Stop(h);
    Sleep(100);
  });
  ASSERT_TRUE(cap.ok);
  std::vector<TRegion> regions = Regions(cap.left);
  ASSERT_EQ(regions.size(), 1u);
  const TRegion& r = regions[0];
  EXPECT_GE(r.Frames(), size_t(kRate * 7 / 10));  // several loop points
  EXPECT_NEAR(Frequency(cap.left, r.first, r.last), 450.0, 0.5);
  // No sample steps further than the tone itself does (its slope with a
  // margin for coding noise), and no quiet stretch inside.
  const double slope = amplitude * 32767 * 2 * M_PI * 450 / kRate;
  int maxStep = 0;
  size_t quietRun = 0, longestQuiet = 0;
  for (size_t i = r.first + 200; i + 200 < r.last; ++i) {
    maxStep = std::max(maxStep, std::abs(cap.left[i + 1] - cap.left[i]));
    quietRun = std::abs(cap.left[i]) < 300 ? quietRun + 1 : 0;
    longestQuiet = std::max(longestQuiet, quietRun);
  }
  EXPECT_LE(maxStep, 1.25 * slope);
  EXPECT_LE(longestQuiet, 3u);
  // The position goes on growing past the length of the sound.
  ASSERT_EQ(positions.size(), 9u);
  for (size_t i = 1; i < positions.size(); ++i) EXPECT_GE(positions[i], positions[i - 1]);
  EXPECT_GT(positions.back(), 600);  // three loops of 200 ms
}

TEST(TG_MIX_SUITE, attenuation_of_minus_1500_gives_0_178_of_the_amplitude) {
  std::vector<int16_t> tone = Tone(440, kRate * 3 / 10, kRate, 2, 0.5);
  std::vector<uint8_t> wav = MakeWav(tone, 2, kRate);
  std::vector<uint8_t> ogg = EncodeOgg(tone, 2, kRate);
  TCapture cap = Capture([&](CAudioOutput& out) {
    const struct {
      const std::vector<uint8_t>* file;
      int attenuation;
    } plays[] = {{&wav, 0}, {&wav, -1500}, {&ogg, -1500}};
    for (const auto& p : plays) {
      int h = out.OpenMemory(*p.file);
      out.Play(h, false, p.attenuation);
      WaitUntilSilent(out, h);
      out.Close(h);
      Sleep(60);
    }
  });
  ASSERT_TRUE(cap.ok);
  std::vector<TRegion> regions = Regions(cap.left, 200);
  ASSERT_EQ(regions.size(), 3u);
  double rms[3];
  for (int i = 0; i < 3; ++i) rms[i] = Rms(cap.left, regions[i].first + 441, regions[i].last - 441);
  EXPECT_NEAR(rms[1] / rms[0], 0.178, 0.005);
  EXPECT_NEAR(rms[2] / rms[0], 0.178, 0.008);
}

TEST(TG_MIX_SUITE, mono_sounds_keep_their_level_and_pitch_at_other_rates) {
  std::vector<uint8_t> wav = MakeWav(Tone(440, 8000 * 3 / 10, 8000, 1, 0.5), 1, 8000);
  std::vector<uint8_t> ogg = EncodeOgg(Tone(440, 22050 * 3 / 10, 22050, 1, 0.5), 1, 22050);
  int wavPosition = -2;
  TCapture cap = Capture([&](CAudioOutput& out) {
    for (const std::vector<uint8_t>* file : {&wav, &ogg}) {
      int h = out.OpenMemory(*file);
      out.Play(h, false, 0);
      if (file == &wav) {
        Sleep(150);
        wavPosition = out.Position(h);
      }
      WaitUntilSilent(out, h);
      Sleep(60);
    }
  });
  ASSERT_TRUE(cap.ok);
  std::vector<TRegion> regions = Regions(cap.left);
  ASSERT_EQ(regions.size(), 2u);
  for (const TRegion& r : regions) {
    EXPECT_NEAR(r.Frames() * 1000.0 / kRate, 300.0, 5.0);
    EXPECT_NEAR(Frequency(cap.left, r.first, r.last), 440.0, 1.0);
    EXPECT_NEAR(Rms(cap.left, r.first + 441, r.last - 441) / (0.5 * 32767 / std::sqrt(2.0)), 1.0,
                0.03);
  }
  // The WAV's position is in its own milliseconds (16 bytes each at 8 kHz).
  EXPECT_GT(wavPosition, 100);
  EXPECT_LT(wavPosition, 300);
}

TEST(TG_MIX_SUITE, two_channels_mix) {
  std::vector<uint8_t> ogg = EncodeOgg(Tone(440, kRate / 2, kRate, 2, 0.25), 2, kRate);
  std::vector<uint8_t> wav = MakeWav(Tone(660, kRate / 2, kRate, 2, 0.25), 2, kRate);
  TCapture cap = Capture([&](CAudioOutput& out) {
    int a = out.OpenMemory(ogg);
    int b = out.OpenMemory(wav);
    out.Play(a, false, 0);
    Sleep(20);  // the stream starts on the decoder thread's next pass
    out.Play(b, false, 0);
    WaitUntilSilent(out, a);
    WaitUntilSilent(out, b);
    Sleep(60);
  });
  ASSERT_TRUE(cap.ok);
  std::vector<TRegion> regions = Regions(cap.left);
  ASSERT_EQ(regions.size(), 1u);
  // The middle of the sound, where both play.
  size_t mid = (regions[0].first + regions[0].last) / 2;
  size_t a = mid - kRate / 10, b = mid + kRate / 10;
  EXPECT_NEAR(Amplitude(cap.left, a, b, 440), 0.25, 0.01);
  EXPECT_NEAR(Amplitude(cap.left, a, b, 660), 0.25, 0.01);
  EXPECT_LT(Amplitude(cap.left, a, b, 550), 0.01);
  EXPECT_LE(regions[0].Frames(), size_t(kRate * 6 / 10));
}

TEST(TG_MIX_SUITE, stream_shorter_than_the_first_fill_ends_and_frees_its_slot) {
  std::vector<uint8_t> ogg = EncodeOgg(Tone(440, kRate * 15 / 100, kRate, 2, 0.5), 2, kRate);
  int active = -1;
  bool ended = false;
  TCapture cap = Capture([&](CAudioOutput& out) {
    int h = out.OpenMemory(ogg);
    out.Play(h, false, 0);
    ended = WaitUntilSilent(out, h);
    active = out.ActiveStreams();
    Sleep(100);
  });
  ASSERT_TRUE(cap.ok);
  EXPECT_TRUE(ended);
  EXPECT_EQ(active, 0);
  std::vector<TRegion> regions = Regions(cap.left);
  ASSERT_EQ(regions.size(), 1u);
  EXPECT_NEAR(regions[0].Frames() * 1000.0 / kRate, 150.0, 5.0);
}

}  // namespace
