// The audio output's slots and decoder passes, driven pass by pass on a fake
// device whose play cursor moves 15 ms per pass (one pass of engine time).

#include "audio/audio_output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "tests/audio/audio_fixtures.h"
#include "tests/support/test_support.h"

namespace {

constexpr uint64_t kStereoPass = 2646;  // 15 ms of 44.1 kHz stereo 16-bit

struct AudioOutputTest : testing::Test {
  CAudioOutput out;
  CFakeAudioDevice* device = nullptr;

  void SetUp() override {
    auto d = std::make_unique<CFakeAudioDevice>();
    device = d.get();
    out.Init(std::move(d), false);
  }
  TFakeVoiceState& Voice(size_t i = 0) { return *device->voices.at(i); }
};

// 200 ms of 450 Hz: a whole number of periods, so looping it is seamless.
const std::vector<uint8_t>& LoopOgg() {
  static const std::vector<uint8_t> ogg = EncodeOgg(Tone(450, 8820, 44100, 2, 0.5), 2, 44100);
  return ogg;
}

TEST(AudioAttenuation, hundredths_of_a_decibel_to_gain) {
  EXPECT_FLOAT_EQ(AttenuationToGain(0), 1.0f);
  EXPECT_FLOAT_EQ(AttenuationToGain(100), 1.0f);
  EXPECT_NEAR(AttenuationToGain(-1500), 0.17783, 1e-5);
  EXPECT_NEAR(AttenuationToGain(-3000), 0.031623, 1e-6);
  EXPECT_NEAR(AttenuationToGain(-2000), 0.1, 1e-6);
}

TEST_F(AudioOutputTest, looping_stream_repeats_the_decoded_sound_seamlessly_and_counts_position) {
  const std::vector<uint8_t> pcm = DecodeOgg(LoopOgg());
  ASSERT_GT(pcm.size(), 30000u);
  int h = out.OpenMemory(LoopOgg());
  ASSERT_EQ(h, CAudioOutput::kStreamBase);
  out.Play(h, true, -1500);
  EXPECT_TRUE(out.IsPlaying(h));
  out.DecoderPass();
  ASSERT_EQ(device->voices.size(), 1u);
  TFakeVoiceState& v = Voice();
  EXPECT_EQ(v.format.channels, 2);
  EXPECT_EQ(v.format.sampleRate, 44100);
  EXPECT_TRUE(v.playing);
  EXPECT_NEAR(v.gain, 0.17783, 1e-4);
  // The first fill: as much as fits below 500,000 bytes in 8192-byte steps.
  EXPECT_LE(v.queued.size(), 500000u);
  EXPECT_GT(v.queued.size(), 500000u - 8192u - 1u);

  // 10 s of engine time: well past many loops and the 1,000,000-byte ring.
  // The stream is topped up in long runs, each time back to within a step of
  // the limit, once a top-up's worth of room is free.
  v.advancePerRead = kStereoPass;
  int topUps = 0;
  for (int pass = 0; pass < 667; ++pass) {
    size_t before = v.queued.size();
    out.DecoderPass();
    ASSERT_LE(out.StreamAhead(h), CAudioOutput::kAheadBytes);
    ASSERT_GT(out.StreamAhead(h), CAudioOutput::kAheadBytes - CAudioOutput::kTopUpBytes - 4);
    if (v.queued.size() == before) continue;
    ++topUps;
    ASSERT_GE(v.queued.size() - before,
              size_t(CAudioOutput::kTopUpBytes - CAudioOutput::kDecodeStep));
    ASSERT_GT(out.StreamAhead(h), CAudioOutput::kAheadBytes - CAudioOutput::kDecodeStep - 4);
  }
  EXPECT_GE(topUps, int(667 * kStereoPass / CAudioOutput::kTopUpBytes) - 1);
  EXPECT_EQ(v.played, 667 * kStereoPass);
  EXPECT_EQ(out.Position(h), static_cast<int>(v.played / 176.4));
  EXPECT_GE(out.Position(h), 10000);
  EXPECT_TRUE(out.IsPlaying(h));

  // Everything queued is the decoded sound over and over, byte for byte.
  ASSERT_GT(v.queued.size(), 2000000u);
  size_t mismatches = 0;
  for (size_t i = 0; i < v.queued.size(); ++i) mismatches += v.queued[i] != pcm[i % pcm.size()];
  EXPECT_EQ(mismatches, 0u);

  out.Close(h);
  out.DecoderPass();
  EXPECT_TRUE(v.destroyed);
  EXPECT_EQ(out.ActiveStreams(), 0);
  EXPECT_FALSE(out.IsPlaying(h));
}

// Sixteen streams started together take turns at their long top-ups: one a
// pass, and none ever has less than half a second queued.
TEST_F(AudioOutputTest, streams_started_together_take_turns_at_topping_up) {
  device->advancePerRead = kStereoPass;
  std::vector<int> handles;
  for (int i = 0; i < 16; ++i) {
    handles.push_back(out.OpenMemory(LoopOgg()));
    out.Play(handles.back(), true, 0);
  }
  out.DecoderPass();  // the first fills
  int64_t lowest = CAudioOutput::kAheadBytes;
  for (int pass = 0; pass < 1500; ++pass) {
    std::vector<size_t> before;
    for (const auto& v : device->voices) before.push_back(v->queued.size());
    out.DecoderPass();
    int grown = 0;
    for (size_t i = 0; i < before.size(); ++i)
      grown += device->voices[i]->queued.size() > before[i];
    ASSERT_LE(grown, 1) << "pass " << pass;
    for (int h : handles) lowest = std::min(lowest, out.StreamAhead(h));
  }
  EXPECT_GE(lowest, CAudioOutput::kUrgentBytes - kStereoPass);
  for (int h : handles) EXPECT_TRUE(out.IsPlaying(h));
}

TEST_F(AudioOutputTest, short_stream_ends_within_two_passes_after_its_last_sample) {
  // 100 ms mono at 22050 Hz: far shorter than the first fill.
  std::vector<uint8_t> ogg = EncodeOgg(Tone(440, 2205, 22050, 1, 0.5), 1, 22050);
  const std::vector<uint8_t> pcm = DecodeOgg(ogg);
  int h = out.OpenMemory(ogg);
  out.Play(h, false, 0);
  out.DecoderPass();
  TFakeVoiceState& v = Voice();
  ASSERT_EQ(v.queued.size(), 500000u);
  EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), v.queued.begin()));
  EXPECT_TRUE(
      std::all_of(v.queued.begin() + pcm.size(), v.queued.end(), [](uint8_t b) { return b == 0; }));

  const double bytesPerMs = 44.1;
  v.advancePerRead = 662;  // 15 ms
  int engineMs = 0;
  while (out.IsPlaying(h) && engineMs < 2000) {
    engineMs += 15;
    out.DecoderPass();
  }
  const double endMs = pcm.size() / bytesPerMs;
  EXPECT_FALSE(out.IsPlaying(h));
  EXPECT_GE(engineMs, endMs);
  EXPECT_LE(engineMs - endMs, 30.0);
  EXPECT_EQ(out.Position(h), -1);
  EXPECT_TRUE(v.destroyed);
  EXPECT_EQ(out.ActiveStreams(), 0);
}

TEST_F(AudioOutputTest, requested_attenuation_reaches_the_running_stream) {
  int h = out.OpenMemory(LoopOgg());
  out.Play(h, true, 0);
  out.DecoderPass();
  EXPECT_FLOAT_EQ(Voice().gain, 1.0f);
  out.SetAttenuation(h, -1500);
  EXPECT_FLOAT_EQ(Voice().gain, 1.0f);  // applied by the thread, not at once
  out.DecoderPass();
  EXPECT_NEAR(Voice().gain, 0.17783, 1e-4);
  // A second play request while it plays changes nothing.
  out.Play(h, false, -3000);
  out.DecoderPass();
  EXPECT_NEAR(Voice().gain, 0.17783, 1e-4);
}

TEST_F(AudioOutputTest, streams_that_cannot_play_free_their_slot) {
  // Not Ogg, an empty file, and a device without voices.
  std::vector<std::vector<uint8_t>> inputs = {{'n', 'o', 't', ' ', 'o', 'g', 'g'}, {}};
  for (auto& bytes : inputs) {
    int h = out.OpenMemory(bytes);
    ASSERT_GE(h, CAudioOutput::kStreamBase);
    out.Play(h, true, 0);
    out.DecoderPass();
    EXPECT_EQ(out.ActiveStreams(), 0);
    EXPECT_FALSE(out.IsPlaying(h));
  }
  device->refuse = true;
  int h = out.OpenMemory(LoopOgg());
  out.Play(h, true, 0);
  out.DecoderPass();
  EXPECT_EQ(out.ActiveStreams(), 0);
  // A voice that refuses its data ends the stream on the next pass.
  device->refuse = false;
  device->refuseQueue = true;
  h = out.OpenMemory(LoopOgg());
  out.Play(h, true, 0);
  out.DecoderPass();
  out.DecoderPass();
  EXPECT_EQ(out.ActiveStreams(), 0);
  EXPECT_FALSE(out.IsPlaying(h));
  EXPECT_TRUE(device->voices.back()->destroyed);
}

TEST_F(AudioOutputTest, stop_before_play_frees_the_slot_and_slots_run_out_at_64) {
  std::vector<int> handles;
  for (int i = 0; i < 64; ++i) handles.push_back(out.OpenMemory(LoopOgg()));
  EXPECT_EQ(handles.front(), 64);
  EXPECT_EQ(handles.back(), 127);
  EXPECT_EQ(out.OpenMemory(LoopOgg()), -1);
  out.Close(handles[5]);
  EXPECT_EQ(out.OpenMemory(LoopOgg()), -1);  // freed by the thread only
  out.DecoderPass();
  // The same slot again, under a handle of the next generation.
  int reopened = out.OpenMemory(LoopOgg());
  EXPECT_EQ(reopened, handles[5] + 64);
  out.Play(reopened, false, 0);
  EXPECT_TRUE(out.IsPlaying(reopened));
  EXPECT_FALSE(out.IsPlaying(handles[5]));

  std::vector<uint8_t> wav = MakeWav(Tone(440, 100, 8000, 1, 0.5), 1, 8000);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(out.OpenMemory(wav), i);
  EXPECT_EQ(out.OpenMemory(wav), -1);
  out.Close(7);
  EXPECT_EQ(out.OpenMemory(wav), 7);
}

TEST_F(AudioOutputTest, wav_slot_plays_the_data_chunk_directly) {
  std::vector<uint8_t> wav = MakeWav(Tone(440, 8000, 8000, 1, 0.5), 1, 8000);
  int h = out.OpenMemory(wav);
  ASSERT_EQ(h, 0);
  TFakeVoiceState& v = Voice();
  EXPECT_FALSE(v.streaming);
  EXPECT_EQ(v.format.channels, 1);
  EXPECT_EQ(v.format.sampleRate, 8000);
  EXPECT_TRUE(std::equal(v.queued.begin(), v.queued.end(), wav.begin() + 44));
  EXPECT_EQ(v.queued.size(), wav.size() - 44);
  EXPECT_FALSE(out.IsPlaying(h));
  EXPECT_EQ(out.Position(h), -1);
  out.Play(h, true, -1500);
  EXPECT_TRUE(v.playing);
  EXPECT_TRUE(v.loop);
  EXPECT_NEAR(v.gain, 0.17783, 1e-4);
  v.played = 8000;  // 16 bytes per millisecond
  EXPECT_EQ(out.Position(h), 500);
  out.SetAttenuation(h, 0);
  EXPECT_FLOAT_EQ(v.gain, 1.0f);
  out.Stop(h);
  EXPECT_FALSE(out.IsPlaying(h));
  out.Close(h);
  EXPECT_TRUE(v.destroyed);
  // A RIFF file without "data" is not opened.
  std::vector<uint8_t> broken(wav.begin(), wav.begin() + 36);
  EXPECT_EQ(out.OpenMemory(broken), -1);
}

TEST_F(AudioOutputTest, open_reads_a_file_part_and_retries_with_ogg_appended) {
  CTempDir dir;
  std::vector<uint8_t> file = {'j', 'u', 'n', 'k'};
  file.insert(file.end(), LoopOgg().begin(), LoopOgg().end());
  WriteFile(dir.path() + "/music.ogg", file);
  int64_t size = static_cast<int64_t>(LoopOgg().size());
  int h = out.Open(dir.path() + "/music", 4, size);
  ASSERT_GE(h, CAudioOutput::kStreamBase);
  out.Play(h, false, 0);
  out.DecoderPass();
  ASSERT_EQ(device->voices.size(), 1u);  // the part at offset 4 is the Ogg stream
  EXPECT_EQ(out.Open(dir.path() + "/music.ogg", 4, -1), h + 1);
  EXPECT_EQ(out.Open(dir.path() + "/missing", 0, -1), -1);
  EXPECT_EQ(out.Open(dir.path() + "/music.ogg", 4, size + 1), -1);  // a short read
  EXPECT_EQ(out.Open(dir.path() + "/music.ogg", 1 << 30, 10), -1);
}

// The real decoder thread against a main thread that keeps opening, playing,
// adjusting and closing streams (run under ThreadSanitizer too).
TEST(AudioOutputThread, decoder_thread_shares_the_stream_slots_with_the_main_thread) {
  CAudioOutput out;
  auto device = std::make_unique<CFakeAudioDevice>();
  device->advancePerRead = 20000;
  out.Init(std::move(device), true);
  std::vector<uint8_t> shortOgg = EncodeOgg(Tone(440, 2205, 22050, 1, 0.5), 1, 22050);
  std::vector<int> handles;
  for (int round = 0; round < 60; ++round) {
    int h = out.OpenMemory(round % 2 ? LoopOgg() : shortOgg);
    if (h >= 0) {
      out.Play(h, round % 3 == 0, -100 * (round % 30));
      handles.push_back(h);
    }
    for (int k : handles) {
      out.SetAttenuation(k, -50 * round);
      EXPECT_GE(out.Position(k), -1);
      out.IsPlaying(k);
    }
    if (handles.size() > 6) {
      out.Close(handles.front());
      handles.erase(handles.begin());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int k : handles) out.Close(k);
  for (int wait = 0; wait < 200 && out.ActiveStreams() > 0; ++wait)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(out.ActiveStreams(), 0);
}

TEST(AudioOutputNoDevice, every_operation_does_nothing_and_handles_never_sound) {
  setenv("ALSOFT_DRIVERS", "null", 1);  // OpenAL Soft's output into nothing
  CAudioOutput out;
  out.Init();
  ASSERT_FALSE(out.HasDevice());
  int stream = out.OpenMemory(LoopOgg());
  int wav = out.OpenMemory(MakeWav(Tone(440, 800, 8000, 1, 0.5), 1, 8000));
  EXPECT_EQ(stream, CAudioOutput::kStreamBase);
  EXPECT_EQ(wav, 0);
  for (int h : {stream, wav}) {
    out.Play(h, true, 0);
    out.SetAttenuation(h, -1000);
    out.DecoderPass();
    EXPECT_FALSE(out.IsPlaying(h));
    EXPECT_EQ(out.Position(h), -1);
    out.Stop(h);
    out.Close(h);
  }
  EXPECT_EQ(out.ActiveStreams(), 0);
  // Files are still read: a missing one fails.
  EXPECT_EQ(out.Open("/nonexistent/sound", 0, -1), -1);
}

}  // namespace
