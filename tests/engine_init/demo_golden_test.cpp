// The whole engine on the demo game folder: the real initialisation on a GL
// window of SDL's offscreen driver, the frame tick on a clock the test
// moves, and the frame at a fixed engine time compared with a reference
// picture (per-channel tolerance). Set TG_UPDATE_GOLDEN=1 to rewrite the
// reference from the current output.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/audio_output.h"
#include "audio/sounds.h"
#include "engine/engine_clock.h"
#include "engine/engine_tick.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "persist/settings.h"
#include "platform/audio_device.h"
#include "platform/sdl/sdl_platform.h"
#include "render/font.h"
#include "render/scene_3d_state.h"
#include "resources/resource_manager.h"
#include "runtime/engine_runtime.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "tests/engine_init/wide_game.h"
#include "tests/support/golden_image.h"
#include "tests/support/test_support.h"

// Mesa and SDL keep allocations until exit inside drivers they unload first.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

// The window has the smaller art resolution; the reference is the frame
// scaled down by two, which keeps it small.
constexpr int kWidth = 960, kHeight = 600;
constexpr int kTolerance = 8;
constexpr int kGoldenTime = 1500;

// The SDL platform with the clock in the test's hands.
class CClockedPlatform : public IPlatform {
 public:
  explicit CClockedPlatform(std::unique_ptr<IPlatform> inner) : inner_(std::move(inner)) {}
  uint32_t now = 0;

  int CreateGLWindow(const char* t, int& w, int& h, int c) override {
    return inner_->CreateGLWindow(t, w, h, c);
  }
  int CreateGLContext() override { return inner_->CreateGLContext(); }
  int CreateGLContextQuiet() override { return inner_->CreateGLContextQuiet(); }
  void KillGLWindow() override { inner_->KillGLWindow(); }
  bool HasWindow() const override { return inner_->HasWindow(); }
  bool HasContext() const override { return inner_->HasContext(); }
  bool MakeContextCurrent(bool c) override { return inner_->MakeContextCurrent(c); }
  bool DeleteContext() override { return inner_->DeleteContext(); }
  void SwapBuffers() override { inner_->SwapBuffers(); }
  void SetFullScreen(bool f) override { inner_->SetFullScreen(f); }
  bool IsFullScreen() const override { return inner_->IsFullScreen(); }
  void GetWorkArea(int& w, int& h) override { inner_->GetWorkArea(w, h); }
  void GetFrameSize(int& w, int& h) override { inner_->GetFrameSize(w, h); }
  void MinimizeWindow() override { inner_->MinimizeWindow(); }
  void GetClientRect(int& x, int& y, int& w, int& h) override { inner_->GetClientRect(x, y, w, h); }
  void SetClientRect(int x, int y, int w, int h) override { inner_->SetClientRect(x, y, w, h); }
  bool PollEvent(TWindowEvent& e) override { return inner_->PollEvent(e); }
  void PostGraphNotify() override { inner_->PostGraphNotify(); }
  uint32_t GetTickCount() override { return now; }
  void Sleep(int) override {}
  bool GetCursorPos(int& x, int& y) override { return inner_->GetCursorPos(x, y); }
  std::string GetClipboardText() override { return ""; }
  void ShowMessageBox(const char* title, const char* text, TMessageBoxKind) override {
    boxes.push_back(std::string(title) + ": " + text);
  }
  void DebugOutput(const char* text) override { lines.push_back(text); }
  std::string UserDataFolder() override { return ""; }
  std::string DocumentsFolder() override { return ""; }
  std::string CurrentDirectory() override { return "/tmp"; }
  bool CreateDirectory(const std::string& p) override { return inner_->CreateDirectory(p); }
  std::string UserLanguage() override { return "ENG"; }
  [[noreturn]] void ExitProcess(int code) override { throw TProcessExit(code); }

  std::vector<std::string> boxes, lines;

 private:
  std::unique_ptr<IPlatform> inner_;
};

// A sound device whose voices play for ever: the test sees which sounds
// were started. Called from the decoder thread too.
class CEndlessVoice : public IAudioVoice {
 public:
  bool SetData(const void*, size_t) override { return true; }
  bool Queue(const void*, size_t) override { return true; }
  void SetGain(float) override {}
  void Play(bool) override { playing_ = true; }
  void Stop() override { playing_ = false; }
  bool IsPlaying() override { return playing_; }
  uint64_t PlayedBytes() override { return 0; }

 private:
  std::atomic<bool> playing_{false};
};

class CEndlessDevice : public IAudioDevice {
 public:
  std::unique_ptr<IAudioVoice> CreateVoice(const TAudioFormat&, bool) override {
    return std::make_unique<CEndlessVoice>();
  }
};

// The pixel at logical coordinates (x, y) of the 1920x1200 screen.
// Each 2x2 block averaged.
TImage HalfSize(const TImage& img) {
  TImage half;
  half.width = img.width / 2;
  half.height = img.height / 2;
  half.rgba.resize(size_t(half.width) * half.height * 4);
  for (int y = 0; y < half.height; ++y)
    for (int x = 0; x < half.width; ++x)
      for (int c = 0; c < 4; ++c) {
        int sum = img.At(2 * x, 2 * y)[c] + img.At(2 * x + 1, 2 * y)[c] +
                  img.At(2 * x, 2 * y + 1)[c] + img.At(2 * x + 1, 2 * y + 1)[c];
        half.rgba[(size_t(y) * half.width + x) * 4 + c] = uint8_t((sum + 2) / 4);
      }
  return half;
}

const uint8_t* Logical(const TImage& img, int x, int y) {
  return img.At(x * img.width / 1920, y * img.height / 1200);
}

class DemoGoldenTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || strcmp(driver, "offscreen") != 0)
      GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen (ctest sets it)";
    platform_ = std::make_unique<CClockedPlatform>(CreateSdlPlatform());
    SetPlatform(platform_.get());
    gameDir_ = std::string(getenv("TG_BINARY_DIR")) + "/demo/";
  }
  void TearDown() override {
    if (platform_) platform_->KillGLWindow();
    SetPlatform(TestPlatformInstance());
  }
  // Starts the engine on the demo scene in a kWidth x kHeight window. The
  // engine initialises once per process (its singletons and cached
  // textures stay), so each case needs a process of its own, as ctest
  // runs them.
  void Start(const char* startScene = "\\Scenes\\Demo\\Demo.scn") {
    static bool started = false;
    if (started)
      GTEST_SKIP()
          << "the engine was initialised in this process already; run one case per process";
    started = true;
    InstallEngineRuntime();
    SetStartScene(startScene);
    init_.gameDir = gameDir_.c_str();
    init_.userDir = user_.path().c_str();
    init_.language = "ENG";
    init_.width = width_;
    init_.height = height_;
    ASSERT_EQ(platform_->CreateGLWindow("Dorno 7 Extra", init_.width, init_.height, 32), 1);
    InitEngine(init_);
  }
  int width_ = kWidth, height_ = kHeight;
  // Ticks in 50 ms steps until the engine clock reads `time`; the frame.
  TImage RunUntil(int time) {
    while (EngineClock() < time) {
      platform_->now += std::min(50, time - EngineClock());
      TickEngine();
    }
    TImage frame;
    EXPECT_TRUE(ReadBackBuffer(frame.rgba, frame.width, frame.height));
    return frame;
  }

  std::unique_ptr<CClockedPlatform> platform_;
  std::string gameDir_;
  CTempDir user_;
  TInitEngine init_;
};

}  // namespace

TEST_F(DemoGoldenTest, TheDemoSceneAtAFixedTimeMatchesItsReference) {
  Start();
  if (IsSkipped()) return;
  // What the initialisation took from the project file and the archives.
  EXPECT_EQ(ViewState().logicalWidth, 1920);
  EXPECT_EQ(ViewState().logicalHeight, 1200);
  EXPECT_EQ(FontTable().Count(), 4);
  // The smallest art resolution that covers the window: the half-size fonts.
  EXPECT_EQ(ResourceManager().SelectedResolution(), 1);
  EXPECT_EQ(EngineValues().textMargin, 30 * 1200 / kHeight);
  // The project's sound group 1 plays its one variant.
  EXPECT_EQ(Sounds().SoundGroupCount(), 2);
  EXPECT_GE(Sounds().PlayGroup(1), 0);
  // The demo scene and its interface scene.
  ASSERT_EQ(LoadedScenes().size(), 2u);
  // The log of the steps, in their order.
  std::vector<std::string> expected = {"Adding file '" + gameDir_ + "resource.res'",
                                       "Adding file '" + gameDir_ + "patch000.res'",
                                       "Cache max memory set:150.000.000", "Display:1200,600"};
  size_t next = 0;
  for (const std::string& line : platform_->lines)
    if (next < expected.size() && line == expected[next]) ++next;
  EXPECT_EQ(next, expected.size())
      << "missing from the log: " << expected[std::min(next, expected.size() - 1)];
  EXPECT_TRUE(platform_->boxes.empty()) << platform_->boxes[0];
  for (const std::string& line : platform_->lines)
    EXPECT_EQ(line.find("Warning"), std::string::npos) << line;

  TImage full = RunUntil(kGoldenTime);
  ASSERT_EQ(full.width, kWidth);
  ASSERT_EQ(full.height, kHeight);
  TImage frame = HalfSize(full);
  std::string golden =
      std::string(getenv("TG_SOURCE_DIR")) + "/tests/engine_init/golden/demo_1500.png";
  if (getenv("TG_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WritePng(golden, frame.rgba, frame.width, frame.height));
    GTEST_SKIP() << "reference rewritten: " << golden;
  }
  TImage reference;
  ASSERT_TRUE(ReadPng(golden, reference)) << golden;
  int bad = Mismatches(frame, reference, kTolerance);
  if (bad)
    WritePng(std::string(getenv("TG_BINARY_DIR")) + "/demo_1500_actual.png", frame.rgba,
             frame.width, frame.height);
  EXPECT_LE(bad, frame.width * frame.height / 500) << "pixels off by more than " << kTolerance;
}

TEST_F(DemoGoldenTest, ThePatchArchiveWinsAndTheBallMovesAndFades) {
  Start();
  if (IsSkipped()) return;
  // The sign comes from patch000.res (green), not resource.res (red).
  int sign = ResourceManager().FindFile("\\Scenes\\Demo\\Sign.pic");
  ASSERT_GE(sign, 0);
  EXPECT_EQ(ResourceManager().File(sign)->archive, 1);
  TImage start = RunUntil(1);
  const uint8_t* p = Logical(start, 1360, 110);
  EXPECT_GT(p[1], p[0] + 60) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
  // The ball starts at (200, 860) fully opaque and is far to the right,
  // nearly faded, half a loop later.
  const uint8_t* ballStart = Logical(start, 280, 940);
  EXPECT_GT(ballStart[2], ballStart[0] + 60);
  TImage half = RunUntil(2000);
  const uint8_t* ballGone = Logical(half, 280, 940);
  const uint8_t* ballThere = Logical(half, 1680, 820);
  const uint8_t* road = Logical(half, 280, 1100);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(ballGone[c], road[c], 12) << c;
  // At alpha 40/255 the ball only tints the road towards blue.
  EXPECT_GT(int(ballThere[2]) - int(ballThere[0]), int(road[2]) - int(road[0]));
  EXPECT_LT(int(ballThere[2]) - int(ballThere[0]), 60);
}

TEST_F(DemoGoldenTest, MusicPlaysFromTheStartAndTheFlagClicksOnItsFirstFrame) {
  AudioOutput().Init(std::make_unique<CEndlessDevice>(), true);
  Start();
  if (IsSkipped()) return;
  int music = ResourceManager().FindFile("\\Sounds\\Music.ogg");
  int click = ResourceManager().FindFile("\\Sounds\\Click.ogg");
  ASSERT_GE(music, 0);
  ASSERT_GE(click, 0);
  // Shown with the scene: the music node starts its loop, and the flag's
  // first frame, which carries the click's frame event.
  EXPECT_TRUE(Sounds().IsPlaying(music));
  EXPECT_TRUE(Sounds().IsPlaying(click));
  // The flag's eight frames of 110 ms come round to frame 0 again at 880 ms.
  Sounds().Stop(click);
  RunUntil(850);
  EXPECT_FALSE(Sounds().IsPlaying(click));
  RunUntil(950);
  EXPECT_TRUE(Sounds().IsPlaying(click));
  EXPECT_TRUE(Sounds().IsPlaying(music));
  AudioOutput().Init(nullptr, false);
}

// A project whose logical screen is 1280x720 (16:9) with one background
// of that size, in a 640x360 window: the background fills the window.
TEST_F(DemoGoldenTest, AWideProjectsFullScreenBackgroundFillsTheWindow) {
  if (!platform_) return;
  CTempDir game;
  std::string error;
  ASSERT_TRUE(WriteWideGame(game.path(), error)) << error;
  gameDir_ = game.path() + "/";
  width_ = 640, height_ = 360;
  try {
    Start("\\Scenes\\Wide.scn");
  } catch (const TProcessExit&) {
    FAIL() << (platform_->boxes.empty() ? "exit" : platform_->boxes[0]);
  }
  if (IsSkipped()) return;
  EXPECT_EQ(ViewState().logicalWidth, 1280);
  EXPECT_EQ(ViewState().logicalHeight, 720);
  EXPECT_TRUE(platform_->boxes.empty()) << platform_->boxes[0];

  TImage full = RunUntil(100);
  ASSERT_EQ(full.width, 640);
  ASSERT_EQ(full.height, 360);
  // Each quadrant's centre shows its own colour.
  const int centres[4][2] = {{160, 90}, {480, 90}, {160, 270}, {480, 270}};
  for (const auto& c : centres) {
    uint8_t want[3];
    WideGameColour(c[0] * 2, c[1] * 2, want);
    const uint8_t* got = full.At(c[0], c[1]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], kTolerance) << c[0] << "," << c[1];
  }
  TImage frame = HalfSize(full);
  std::string golden =
      std::string(getenv("TG_SOURCE_DIR")) + "/tests/engine_init/golden/wide_100.png";
  if (getenv("TG_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WritePng(golden, frame.rgba, frame.width, frame.height));
    GTEST_SKIP() << "reference rewritten: " << golden;
  }
  TImage reference;
  ASSERT_TRUE(ReadPng(golden, reference)) << golden;
  int bad = Mismatches(frame, reference, kTolerance);
  if (bad)
    WritePng(std::string(getenv("TG_BINARY_DIR")) + "/wide_100_actual.png", frame.rgba, frame.width,
             frame.height);
  EXPECT_LE(bad, frame.width * frame.height / 500) << "pixels off by more than " << kTolerance;
}

namespace {
// The 3D demo scene's node `name`, found through the scene that holds its
// sun light (the scene shows it at load).
CSceneNode* Demo3DNode(const char* name) {
  for (const TLightSlot& slot : Scene3DState().lights)
    if (slot.owner) {
      auto* light = static_cast<const CSceneObject*>(slot.owner);
      if (light->Node() && light->Node()->Scene()) return light->Node()->Scene()->FindNode(name);
    }
  return nullptr;
}

// Lit models of byte and 16-bit indices, a tracked one, a morphing one:
// the frame at 1500 ms against its reference, and what hiding the sun or
// showing the mist changes.
void Check3DFrame(const TImage& frame, const char* name) {
  std::string golden = std::string(getenv("TG_SOURCE_DIR")) + "/tests/engine_init/golden/" + name;
  if (getenv("TG_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WritePng(golden, frame.rgba, frame.width, frame.height));
    return;
  }
  TImage reference;
  ASSERT_TRUE(ReadPng(golden, reference)) << golden;
  int bad = Mismatches(frame, reference, kTolerance);
  if (bad)
    WritePng(std::string(getenv("TG_BINARY_DIR")) + "/" + name + ".actual.png", frame.rgba,
             frame.width, frame.height);
  EXPECT_LE(bad, frame.width * frame.height / 500) << "pixels off by more than " << kTolerance;
}
}  // namespace

TEST_F(DemoGoldenTest, TheLit3DSceneMatchesItsReferenceAndNeedsItsSun) {
  Start("\\Scenes\\Demo3D\\Demo3D.scn");
  if (IsSkipped()) return;
  ASSERT_TRUE(platform_->boxes.empty()) << platform_->boxes[0];
  TImage lit = HalfSize(RunUntil(1500));
  Check3DFrame(lit, "demo3d_1500.png");
  CSceneNode* sun = Demo3DNode("Sun");
  ASSERT_NE(sun, nullptr);
  sun->Hide();
  TImage dark = HalfSize(RunUntil(1500 + 1));
  EXPECT_GT(Mismatches(lit, dark, kTolerance), lit.width * lit.height / 20)
      << "hiding the sun must darken the models";
}

TEST_F(DemoGoldenTest, TheMistFogsTheFar3DScene) {
  Start("\\Scenes\\Demo3D\\Demo3D.scn");
  if (IsSkipped()) return;
  CSceneNode* mist = Demo3DNode("Mist");
  ASSERT_NE(mist, nullptr);
  mist->Show();
  TImage fogged = HalfSize(RunUntil(1500));
  Check3DFrame(fogged, "demo3d_fog_1500.png");
}

// The walking figure with real shadows and outlines at a fixed time; the
// same moment with either switched off must not match the reference.
TEST_F(DemoGoldenTest, TheFigureWalksWithItsShadowAndOutline) {
  Start("\\Scenes\\Demo3D\\Demo3D.scn");
  if (IsSkipped()) return;
  RealShadows = 1;
  WantOutlines = 1;
  ASSERT_TRUE(platform_->boxes.empty()) << platform_->boxes[0];
  TImage both = HalfSize(RunUntil(2600));
  Check3DFrame(both, "demo3d_figure_2600.png");
  RealShadows = 0;
  TImage noShadow = HalfSize(RunUntil(2600 + 1));
  RealShadows = 1;
  WantOutlines = 0;
  TImage noOutline = HalfSize(RunUntil(2600 + 2));
  const int least = both.width * both.height / 2000;
  EXPECT_GT(Mismatches(both, noShadow, kTolerance), least) << "the real shadow must show";
  EXPECT_GT(Mismatches(both, noOutline, kTolerance), least) << "the outline must show";
}
