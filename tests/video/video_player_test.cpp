// The real player in a window of SDL's offscreen driver (ctest sets
// SDL_VIDEODRIVER=offscreen), on a clock the test moves: the main loop's
// hand-over, the picture and subtitles on screen, the sound on a fake
// device, Escape, a resize, and the game's frame afterwards.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "engine/engine_tick.h"
#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "engine/main_loop.h"
#include "engine/window_proc.h"
#include "platform/audio_device.h"
#include "platform/sdl/sdl_platform.h"
#include "render/font.h"
#include "runtime/driven_platform.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"
#include "tests/video/video_clip_fixture.h"
#include "text/text_db.h"
#include "video/clip_player.h"

// Mesa and SDL keep allocations until exit (see the window tests).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// What the fake device's streaming voice heard; it outlives the voice.
struct TFakeVoiceLog {
  std::vector<int16_t> queued;
  float gain = -1;
  bool playing = false;
  int playedMs = 0;  // moved by the test in step with the clock
  int bytesPerMs = 0;
  uint64_t PlayedBytes() const {
    return std::min<uint64_t>(uint64_t(playedMs) * bytesPerMs, queued.size() * 2);
  }
};

class CFakeVoice : public IAudioVoice {
 public:
  explicit CFakeVoice(TFakeVoiceLog& log) : log_(log) {}
  bool SetData(const void*, size_t) override { return false; }
  bool Queue(const void* pcm, size_t bytes) override {
    const auto* samples = static_cast<const int16_t*>(pcm);
    log_.queued.insert(log_.queued.end(), samples, samples + bytes / 2);
    return true;
  }
  void SetGain(float g) override { log_.gain = g; }
  void Play(bool) override { log_.playing = true; }
  void Stop() override { log_.playing = false; }
  bool IsPlaying() override { return log_.playing && log_.PlayedBytes() < log_.queued.size() * 2; }
  uint64_t PlayedBytes() override { return log_.PlayedBytes(); }

 private:
  TFakeVoiceLog& log_;
};

class CFakeDevice : public IAudioDevice {
 public:
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat& f, bool streaming) override {
    format = f;
    streamingAsked = streaming;
    voice = TFakeVoiceLog();
    voice.bytesPerMs = f.sampleRate * f.channels * 2 / 1000;
    ++voices;
    return std::make_unique<CFakeVoice>(voice);
  }
  TAudioFormat format;
  bool streamingAsked = false;
  int voices = 0;
  TFakeVoiceLog voice;
};

// Text 4 "AB" in a text database written out byte by byte.
const uint8_t kTextDb[] = {
    'T', 'G', 'E', ' ', 't', 'e', 'x', 't', ' ', 'D', 'B', ' ', 'f', 'i', 'l', 'e',  //
    1,   0,   0,   0,   4,   0,   0,   0,   28,  0,   0,   0,                        //
    'A', 0,   'B', 0,   0,   0,                                                      //
};

std::vector<uint8_t> g_presented;
int g_presentedWidth = 0, g_presentedHeight = 0;
int64_t g_presentedAt = -1;
int64_t g_grabAt = -1;  // clip time from which the next presented frame is kept

void KeepPresented(int64_t clipMs) {
  if (g_grabAt < 0 || clipMs < g_grabAt) return;
  ReadBackBuffer(g_presented, g_presentedWidth, g_presentedHeight);
  g_presentedAt = clipMs;
  g_grabAt = -1;
}

class VideoPlayer : public testing::Test {
 protected:
  void SetUp() override {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || strcmp(driver, "offscreen") != 0)
      GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen (ctest sets it)";
    folder_ = testing::TempDir() + "video_player_" + std::to_string(getpid()) + "/";
    mkdir(folder_.c_str(), 0700);
    std::string error;
    ASSERT_TRUE(EncodeClip(ColourClip(true), folder_ + "tone.wmv", error)) << error;
    ASSERT_TRUE(EncodeClip(ColourClip(false), folder_ + "silent.wmv", error)) << error;

    sdl_ = CreateSdlPlatform();
    driven_ = std::make_unique<CDrivenPlatform>(*sdl_);
    driven_->SetFixedStep(1, false);  // the tick count is the frame number: ms
    SetPlatform(driven_.get());
    TInitEngine init;
    init.width = 320;
    init.height = 200;
    ASSERT_EQ(driven_->CreateGLWindow("Dorno 7 Extra", init.width, init.height, 32), 1);
    InitEngine(init);
    ResetFontTable();
    std::vector<uint8_t> letters = LetterFont();
    ASSERT_EQ(FontTable().LoadFromData(letters.data(), letters.size(), "letters"), 0);
    ASSERT_TRUE(LoadTextDatabaseFromData("cze", "cze", kTextDb, sizeof kTextDb, "TextDB.cze"));

    player_ = std::make_unique<CVideoPlayer>(folder_);
    player_->SetPresentedHook(KeepPresented);
    SetVideoPlayer(player_.get());
    g_presented.clear();
    g_presentedAt = g_grabAt = -1;
  }
  void TearDown() override {
    SetVideoPlayer(nullptr);
    player_.reset();
    ResetMainLoop();
    ResetFontTable();
    if (driven_) driven_->KillGLWindow();
    SetPlatform(TestPlatformInstance());
    if (!folder_.empty()) {
      remove((folder_ + "tone.wmv").c_str());
      remove((folder_ + "silent.wmv").c_str());
      rmdir(folder_.c_str());
    }
  }

  // One pass of the main loop at the next millisecond step; the fake voice
  // plays in step with the clock.
  void Pass(int stepMs = 10) {
    now_ += stepMs;
    driven_->SetFrame(now_);
    if (device_.voice.playing) device_.voice.playedMs += stepMs;
    // The clock runs faster than real time: let the decoder catch up.
    if (LoopState() == LoopPlayingVideo) player_->WaitForDecoder(5000);
    MainLoopPass();
  }
  // Passes until the loop is back to drawing frames, at most `limitMs`.
  std::vector<int> RunClip(int limitMs, int grabAt = -1) {
    std::vector<int> states = {LoopState()};
    g_grabAt = grabAt;
    for (int t = 0; t < limitMs; t += 10) {
      Pass();
      if (LoopState() != states.back()) states.push_back(LoopState());
      if (states.size() > 1 && LoopState() == LoopRunning) break;
    }
    return states;
  }
  const uint8_t* Pixel(int x, int y) const {
    return &g_presented[(size_t(y) * g_presentedWidth + x) * 4];
  }
  std::vector<uint8_t> EngineFrame() {
    glClearColor(0.25f, 0.5f, 0.75f, 1.0f);
    TickEngine();
    std::vector<uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(ReadBackBuffer(pixels, w, h));
    return pixels;
  }

  std::string folder_;
  std::unique_ptr<IPlatform> sdl_;
  std::unique_ptr<CDrivenPlatform> driven_;
  std::unique_ptr<CVideoPlayer> player_;
  CFakeDevice device_;
  int64_t now_ = 1000;
};

}  // namespace

TEST_F(VideoPlayer, TheLoopHandsTheWindowToTheClipAndTakesItBack) {
  player_->SetAudioDevice(&device_);
  std::vector<uint8_t> before = EngineFrame();
  RequestVideo("tone");
  std::vector<int> states = RunClip(6000, 1500);
  EXPECT_EQ(states, (std::vector<int>{LoopRunning, LoopLeavingGL, LoopStartingVideo,
                                      LoopPlayingVideo, LoopRunning}));
  // Mid-clip the whole window shows the second second's colour.
  ASSERT_FALSE(g_presented.empty());
  EXPECT_GE(g_presentedAt, 1500);
  EXPECT_LT(g_presentedAt, 1900);  // still the second second, even if pictures came late
  EXPECT_TRUE(ColourNear(Pixel(160, 100), ClipColours()[1]));
  EXPECT_TRUE(ColourNear(Pixel(5, 5), ClipColours()[1]));
  EXPECT_TRUE(ColourNear(Pixel(314, 194), ClipColours()[1]));
  // The sound went to a streaming voice at full level: the 440 Hz tone.
  ASSERT_EQ(device_.voices, 1);
  EXPECT_TRUE(device_.streamingAsked);
  EXPECT_EQ(device_.format.sampleRate, 22050);
  EXPECT_FLOAT_EQ(device_.voice.gain, 1.0f);
  ASSERT_GE(device_.voice.queued.size(), 2u * 22050);
  int crossings = 0;
  for (size_t i = 22050 + 1; i < 2 * 22050; ++i)
    crossings += (device_.voice.queued[i - 1] < 0) != (device_.voice.queued[i] < 0);
  EXPECT_NEAR(crossings, 880, 10);
  // The game draws again in a new context, the same frame as before.
  EXPECT_TRUE(driven_->HasContext());
  EXPECT_EQ(EngineFrame(), before);
  EXPECT_EQ(player_->State(), CVideoPlayer::NoClip);
}

TEST_F(VideoPlayer, AClipWithoutSoundPlaysOnTheTickClock) {
  RequestVideo("silent");
  std::vector<int> states = RunClip(6000, 2500);
  EXPECT_EQ(states.back(), LoopRunning);
  EXPECT_FALSE(player_->HasSound());
  ASSERT_FALSE(g_presented.empty());
  EXPECT_TRUE(ColourNear(Pixel(160, 100), ClipColours()[2]));
  EXPECT_GE(player_->PicturesShown(), 50);
}

TEST_F(VideoPlayer, ASubtitleShowsWhiteTextInTheLowerPartWhileItIsDue) {
  player_->SetPendingSubtitles({{4, 1000, 2000, 0, TClipSubtitle::Centred, 0}});
  RequestVideo("silent");
  auto whiteRows = [&] {
    int top = g_presentedHeight, bottom = -1;
    for (int y = 0; y < g_presentedHeight; ++y)
      for (int x = 0; x < g_presentedWidth; ++x)
        if (Pixel(x, y)[0] > 230 && Pixel(x, y)[1] > 230 && Pixel(x, y)[2] > 230) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    return std::make_pair(top, bottom);
  };
  g_grabAt = 500;
  while (g_presentedAt < 0 && now_ < 4000) Pass();
  ASSERT_FALSE(g_presented.empty());
  EXPECT_EQ(whiteRows().second, -1) << "no text before its start, at " << g_presentedAt;
  g_grabAt = 1500;
  while (g_presentedAt < 1500 && now_ < 5000) Pass();
  auto [top, bottom] = whiteRows();
  ASSERT_GE(bottom, 0) << "white text while the subtitle is due";
  EXPECT_GT(top, 200 / 2);
  EXPECT_LT(bottom, 200);
}

TEST_F(VideoPlayer, EscapeEndsTheClipWithinOnePoll) {
  RequestVideo("silent");
  while (LoopState() != LoopPlayingVideo && now_ < 3000) Pass();
  ASSERT_EQ(LoopState(), LoopPlayingVideo);
  Pass(100);
  TWindowEvent escape;
  escape.kind = TWindowEvent::KeyDown;
  escape.key = KeyEscape;
  WindowProc(escape);
  Pass();
  EXPECT_EQ(LoopState(), LoopRunning);
  EXPECT_TRUE(driven_->HasContext());
}

TEST_F(VideoPlayer, AResizeRefitsThePictureToTheNewClientArea) {
  RequestVideo("silent");
  while (LoopState() != LoopPlayingVideo && now_ < 3000) Pass();
  ASSERT_EQ(LoopState(), LoopPlayingVideo);
  for (int i = 0; i < 5; ++i) Pass();
  g_grabAt = 0;
  player_->UpdateVideoWindow(160, 200);  // only the left half now
  ASSERT_FALSE(g_presented.empty());
  EXPECT_TRUE(ColourNear(Pixel(80, 100), ClipColours()[0]));
  EXPECT_TRUE(ColourNear(Pixel(240, 100), {0, 0, 0}, 8));
}

TEST_F(VideoPlayer, AMissingClipReturnsAtOnceAndTheGameGoesOn) {
  RequestVideo("no_such_clip");
  std::vector<int> states = RunClip(2000);
  EXPECT_EQ(states, (std::vector<int>{LoopRunning, LoopLeavingGL, LoopStartingVideo, LoopRunning}));
  EXPECT_EQ(player_->State(), CVideoPlayer::NoClip);
  EXPECT_TRUE(driven_->HasContext());
}
