// A real window and GL context on SDL's offscreen driver (ctest sets
// SDL_VIDEODRIVER=offscreen): the engine's frame is cleared to a colour and
// read back, also after the context was given up and created again.

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>

#include "engine/engine_tick.h"
#include "engine/event_queue.h"
#include "engine/init_engine.h"
#include "platform/sdl/sdl_platform.h"
#include "tests/support/test_support.h"

// Leak checking is off in this binary under the sanitizers: Mesa and SDL keep
// allocations until exit, partly inside drivers they unload first, which no
// suppression can name. The engine's own code is leak-checked headless by
// the other test binaries.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || strcmp(driver, "offscreen") != 0)
      GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen (ctest sets it)";
    sdl = CreateSdlPlatform();
    SetPlatform(sdl.get());
  }
  void TearDown() override {
    if (sdl) sdl->KillGLWindow();
    SetPlatform(TestPlatformInstance());
  }
  // Clears the engine's frame to the colour and returns the back buffer.
  std::vector<uint8_t> DrawFrame(float r, float g, float b, int& width, int& height) {
    glClearColor(r, g, b, 1.0f);
    TickEngine();
    std::vector<uint8_t> pixels;
    EXPECT_TRUE(ReadBackBuffer(pixels, width, height));
    return pixels;
  }
  static void ExpectAll(const std::vector<uint8_t>& pixels, uint8_t r, uint8_t g, uint8_t b) {
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
      wrong += pixels[i] != r || pixels[i + 1] != g || pixels[i + 2] != b;
    EXPECT_EQ(wrong, 0u) << "of " << pixels.size() / 4 << " pixels";
  }

  std::unique_ptr<IPlatform> sdl;
};

}  // namespace

TEST_F(WindowTest, TheFrameIsClearedToTheColourAndReadBack) {
  TInitEngine init;
  init.width = 320;
  init.height = 200;
  ASSERT_EQ(sdl->CreateGLWindow("Dorno 7 Extra", init.width, init.height, 32), 1);
  EXPECT_TRUE(sdl->HasWindow());
  EXPECT_TRUE(sdl->HasContext());
  // (The offscreen driver draws into a single-buffered surface, so double
  // buffering is not checked here.)
  GLint depth = 0, stencil = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  glGetIntegerv(GL_STENCIL_BITS, &stencil);
  EXPECT_GE(depth, 16);
  EXPECT_GE(stencil, 8);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  EXPECT_GE(atof(version), 2.1) << version;
  InitEngine(init);

  int width = 0, height = 0;
  auto pixels = DrawFrame(0.2f, 0.4f, 0.6f, width, height);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 200);
  EXPECT_EQ(ViewState().viewportWidth, 320);
  ExpectAll(pixels, 51, 102, 153);

  // The video hand-over on real GL: give the context up, create it again.
  ASSERT_TRUE(sdl->MakeContextCurrent(false));
  ASSERT_TRUE(sdl->DeleteContext());
  EXPECT_FALSE(sdl->HasContext());
  ASSERT_EQ(sdl->CreateGLContext(), 1);
  pixels = DrawFrame(1.0f, 0.0f, 0.0f, width, height);
  ExpectAll(pixels, 255, 0, 0);
  sdl->SwapBuffers();

  sdl->KillGLWindow();
  EXPECT_FALSE(sdl->HasWindow());
  EXPECT_FALSE(sdl->HasContext());
}

TEST_F(WindowTest, AScreenshotIsAPngOfTheWindowSize) {
  TInitEngine init;
  init.width = 64;
  init.height = 40;
  ASSERT_EQ(sdl->CreateGLWindow("Dorno 7 Extra", init.width, init.height, 32), 1);
  InitEngine(init);
  int width = 0, height = 0;
  auto pixels = DrawFrame(0.0f, 1.0f, 0.0f, width, height);
  CTempDir dir;
  std::string path = dir.path() + "/shot.png";
  ASSERT_TRUE(WritePng(path, pixels, width, height));

  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 64u);
  EXPECT_EQ(image.height, 40u);
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> back(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, back.data(), 0, nullptr));
  ExpectAll(back, 0, 255, 0);
}
