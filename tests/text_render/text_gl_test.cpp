// A text texture against a real GL context (SDL's offscreen driver on
// Mesa): uploaded with the texture code, repainted after eviction.

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/event_queue.h"
#include "render/text_render.h"
#include "render/texture.h"
#include "resources/resource_cache.h"
#include "tests/support/test_support.h"
#include "tests/text_render/text_font_fixture.h"

// The GL driver keeps allocations of its own until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libGLX_mesa\nleak:libgallium\nleak:_dri.so\nleak:libLLVM\nleak:libglapi\nleak:"
         "libSDL2\n";
}

namespace {

// Reads back level 0 of whatever texture is bound to GL_TEXTURE_2D, so the caller has to bind one
// first; the test does so through Select. The texture's size is returned in w and h.
std::vector<uint8_t> BoundTexels(int& w, int& h) {
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> out(size_t(w) * h * 4);
  // Rows are packed without padding, so the texel at x, y starts at byte (y * w + x) * 4.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

}  // namespace

TEST(TextGl, TheTextTextureHoldsThePaintedTextAndIsRepaintedAfterEviction) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  // The window and context stay until exit (see the suppressions above).
  SDL_Window* window =
      SDL_CreateWindow("text test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  SDL_GLContext context = SDL_GL_CreateContext(window);
  ASSERT_NE(context, nullptr) << SDL_GetError();
  ProbeTextureCaps();
  // Saved after probing, so the restore at the end brings back the probed values and not the
  // override on the next line.
  TTextureCaps saved = TextureCaps();
  TextureCaps().nonPowerOfTwo = true;
  TViewState view = ViewState();
  // With client and logical sizes equal, the wrap width of 1000 means 1000 pixels and nothing is
  // scaled.
  ViewState().clientWidth = ViewState().logicalWidth = 1920;
  ViewState().clientHeight = ViewState().logicalHeight = 1200;
  {
    // The block destroys the text before the cache, and both before the caps and view state are
    // restored below.
    CResourceCache cache(50000000);
    ResetFontTable();
    std::vector<uint8_t> font = LetterFont();
    ASSERT_EQ(FontTable().LoadFromData(font.data(), font.size(), "letters"), 0);
    CRenderText text(0, 0, 0);
    text.SetText(u"Ab#nk W", 0, 255, 255, 255, 255, 1000, 0, TextAlignCentre, 0);
    const std::vector<uint8_t> picture = text.PaintPicture();
    const int pw = text.Header().pixelWidth, ph = text.Header().pixelHeight;
    CResourceText* texture = text.Resource();
    const int b = texture->Border();

    for (int round = 0; round < 2; ++round) {
      texture->Select(0, 0);
      int w = 0, h = 0;
      std::vector<uint8_t> texels = BoundTexels(w, h);
      // The texture may be larger than the picture with its border on each side, so only a minimum
      // is required and texels are addressed by the real width w.
      ASSERT_GE(w, pw + 2 * b);
      ASSERT_GE(h, ph + 2 * b);
      int opaque = 0;
      for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
          const uint8_t* t = &texels[(size_t(y + b) * w + x + b) * 4];
          ASSERT_EQ(0, std::memcmp(t, &picture[(size_t(y) * pw + x) * 4], 4)) << x << "," << y;
          opaque += t[3] == 255;
        }
      // Glyph pictures are 12 rows high: A and b are 10 wide, k 11 and W 50. The space has no
      // picture, so this makes 972 opaque pixels, and the same count in round 1 shows a complete
      // repaint.
      EXPECT_EQ(opaque, 12 * (10 + 10 + 11 + 50)) << "round " << round;
      // Evict the frame: the next Select paints the text again.
      cache.Reset();
      // With no item left for frame 0, the Select of the next round cannot reuse the old texture.
      EXPECT_EQ(texture->Item(0), nullptr);
    }
    ResetFontTable();
  }
  TextureCaps() = saved;
  ViewState() = view;
}
