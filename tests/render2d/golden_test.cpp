// A scene of 2D objects drawn on a real GL context (SDL's offscreen driver
// on Mesa) and compared with a reference picture: background, a
// depth-sorted pair, an on-top sprite with alpha, a deformed, a repeated
// and a clipped sprite and a layer in mid-fade. Set TG_UPDATE_GOLDEN=1 to
// rewrite the reference from the current output.

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_clock.h"
#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/anim_set_schemas.h"
#include "scene/object_2d.h"
#include "scene/scene.h"
#include "tests/support/golden_image.h"
#include "tests/support/test_support.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

// Mesa and SDL keep allocations until exit inside drivers they unload
// first; the renderer's own code is leak-checked by the headless binary.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

constexpr int kW = 160, kH = 100;
constexpr int kTolerance = 6;  // per channel, for rasteriser differences

TRgbaImage Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  TRgbaImage img{w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255)};
  for (int i = 0; i < w * h; ++i) {
    uint8_t* p = &img.rgba[size_t(i) * 4];
    p[0] = r, p[1] = g, p[2] = b;
  }
  return img;
}

// Blocks of 20 pixels in two dark colours, so that a misplaced sprite
// shows against its surroundings.
TRgbaImage Checker(int w, int h) {
  TRgbaImage img = Solid(w, h, 0, 0, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = img.At(x, y);
      bool odd = ((x / 20) + (y / 20)) & 1;
      p[0] = odd ? 40 : 20, p[1] = odd ? 40 : 60, p[2] = odd ? 120 : 80;
    }
  return img;
}

std::vector<uint8_t> Encode(const TRgbaImage& img, int canvasWidth = -1) {
  TPictureEncodeOptions o;
  o.crop = false;
  o.canvasWidth = canvasWidth;
  return EncodePicture(img, o);
}

const char* kScene =
    "<scene>\nDimX=160\nDimY=100\n</scene>\n"
    "<node>\nName=Bg\nAutomatic=1\n<Object2D>\nPicture=\\Pic\\Bg.pic\nType=Background\n</Object2D>\n</node>\n"
    // The nearer sprite comes first in the file; depth order draws it last.
    "<node>\nName=Near\nAutomatic=1\nPosX=35\nPosY=35\n<Object2D>\nPicture=\\Pic\\Green.pic\nType=Depth\nz1=0.2\n"
    "</Object2D>\n</node>\n"
    "<node>\nName=Far\nAutomatic=1\nPosX=20\nPosY=20\n<Object2D>\nPicture=\\Pic\\Red.pic\nType=Depth\nz1=0.8\n"
    "</Object2D>\n</node>\n"
    "<node>\nName=Glass\nAutomatic=1\nPosX=90\nPosY=8\n<Object2D>\nPicture=\\Pic\\White.pic\nOrderLevel=1\n"
    "</Object2D>\n</node>\n"
    "<node>\nName=Bent\nAutomatic=1\nPosX=100\nPosY=45\n<Object2D>\nPicture=\\Pic\\Yellow.pic\nOrder=2\n"
    "</Object2D>\n</node>\n"
    "<node>\nName=Row\nAutomatic=1\nPosX=8\nPosY=78\n<Object2D>\nPicture=\\Pic\\Cyan.pic\nOrder=3\n"
    "</Object2D>\n</node>\n"
    "<node>\nName=Clipped\nAutomatic=1\nPosX=60\nPosY=5\n<Object2D>\nPicture=\\Pic\\Magenta.pic\nOrder=4\n"
    "</Object2D>\n</node>\n"
    "<node>\nName=Fading\nAutomatic=1\nPosX=128\nPosY=70\n<Object2D>\nPicture=\\Pic\\Orange.pic\nOrderLevel=3\n"
    "</Object2D>\n</node>\n";

class GoldenScene : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* driver = getenv("SDL_VIDEODRIVER");
    if (!driver || strcmp(driver, "offscreen") != 0) return;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("golden", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_) context_ = SDL_GL_CreateContext(window_);
    if (context_) ProbeTextureCaps();
  }
  static void TearDownTestSuite() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
  }

  void SetUp() override {
    if (!context_) GTEST_SKIP() << "needs SDL_VIDEODRIVER=offscreen with a GL context (ctest sets it)";
    DrawList().SetGlEnabled(true);
    DrawList().Fade().Clear();
    TViewState& view = ViewState();
    saved_ = view;
    view.clientWidth = kW, view.clientHeight = kH, view.logicalWidth = kW, view.logicalHeight = kH;
    view.viewportLeft = -1;
    SceneView().screenWidth = kW;
    SceneView().screenHeight = kH;
    RegisterTextureFactories();
    RegisterObject2DAndSoundLoaders();

    TRgbaImage glass = Solid(40, 20, 250, 250, 250);
    std::vector<TArchiveEntry> entries = {
        {"\\Pic\\Bg.pic", 2, {{Encode(Checker(kW, kH)), true}}},
        {"\\Pic\\Green.pic", 2, {{Encode(Solid(30, 30, 30, 200, 40)), true}}},
        {"\\Pic\\Red.pic", 2, {{Encode(Solid(30, 30, 220, 30, 30)), true}}},
        {"\\Pic\\White.pic", 2, {{Encode(glass), true}}},
        {"\\Pic\\Yellow.pic", 2, {{Encode(Solid(24, 24, 230, 220, 20)), true}}},
        {"\\Pic\\Cyan.pic", 2, {{Encode(Solid(10, 10, 20, 220, 230), 16), true}}},
        {"\\Pic\\Magenta.pic", 2, {{Encode(Solid(40, 40, 210, 40, 210)), true}}},
        {"\\Pic\\Orange.pic", 2, {{Encode(Solid(24, 24, 250, 140, 10)), true}}},
        {"\\Scenes\\Golden.scn", 0, {{std::vector<uint8_t>(kScene, kScene + strlen(kScene)), true}}},
    };
    std::string error;
    ASSERT_TRUE(WriteFileBytes(dir_.path() + "/resource.res", WriteArchive({}, entries), error)) << error;
    TArchiveSpec archive{"resource.res", 0};
    manager_.Open(dir_.path() + "/", &archive, 1, 1920, 1200);
  }
  void TearDown() override {
    if (!context_) return;
    DrawList().Fade().Clear();
    ViewState() = saved_;
    SceneView() = TSceneView();
  }

  CSceneObject2D* Object(CScene& scene, const char* node) {
    CSceneNode* n = scene.FindNode(node);
    EXPECT_NE(n, nullptr) << node;
    return n ? dynamic_cast<CSceneObject2D*>(n->GetObject(ObjectTypeObject2D)) : nullptr;
  }

  // Loads the scene, sets what the file cannot say, lets `change` alter it,
  // draws one frame and reads it back (top row first).
  TImage Render(void (*change)(CScene&) = nullptr) {
    CScene scene("\\Scenes\\Golden.scn");
    scene.Load();
    // Alpha through the colour, deformation and tiling through slots.
    Object(scene, "Glass")->Props2D()->Color.A = 128;
    CSceneNode* bent = scene.FindNode("Bent");
    bent->SetAnimSlot(0, true);
    TPropsAnimKeyObj2DDeformation d{};
    d.X3 = 14, d.Y3 = -6, d.X1 = -6, d.Net = 4;  // right-top out and up, left-bottom out
    Object(scene, "Bent")->ApplyAnimKey(0, AnimKeyObj2DDeformation, &d, 0, 1);
    CSceneNode* row = scene.FindNode("Row");
    row->SetAnimSlot(1, true);
    TPropsAnimKeyObj2DTile tile{};
    tile.TileX = 4, tile.TileY = 1;
    Object(scene, "Row")->ApplyAnimKey(1, AnimKeyObj2DTile, &tile, 0, 1);
    if (change) change(scene);
    scene.TransformPass();
    if (CSceneObject2D* clipped = Object(scene, "Clipped"))
      if (clipped->Renderer()) clipped->Renderer()->SetClip(true, 60, 5, 80, 25);
    // A fade-out of layer 3 halfway through.
    DrawList().StartFade(FadeModeOut);
    DrawList().Fade().SetLayers(3, 3);
    AdvanceClock(150);
    DrawList().DrawScene();
    glFinish();
    TImage out;
    out.width = kW, out.height = kH;
    out.rgba.resize(size_t(kW) * kH * 4);
    std::vector<uint8_t> raw(out.rgba.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    for (int y = 0; y < kH; ++y) std::memcpy(&out.rgba[size_t(y) * kW * 4], &raw[size_t(kH - 1 - y) * kW * 4], kW * 4);
    DrawList().Fade().Clear();
    scene.Unload();
    return out;
  }

  static std::string GoldenPath() {
    const char* src = getenv("TG_SOURCE_DIR");
    return std::string(src ? src : ".") + "/tests/render2d/golden/scene2d.png";
  }

  static SDL_Window* window_;
  static SDL_GLContext context_;
  TViewState saved_;
  CTempDir dir_;
  CResourceCache cache_{50000000};
  CResourceManager manager_;
};
SDL_Window* GoldenScene::window_ = nullptr;
SDL_GLContext GoldenScene::context_ = nullptr;

bool Near(const uint8_t* p, int r, int g, int b, int tol = 12) {
  return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

TEST_F(GoldenScene, MatchesTheReferencePicture) {
  TImage frame = Render();
  // Background, the pair, glass, clipped and fading sprites one quad each,
  // four repetitions, and the 4 x 4 deformed grid in one call.
  EXPECT_EQ(DrawList().VerticesDrawn(), 6 * 6 + 4 * 6 + 4 * 4 * 6);
  if (getenv("TG_UPDATE_GOLDEN")) {
    ASSERT_TRUE(WritePng(GoldenPath(), frame));
  }
  TImage golden;
  ASSERT_TRUE(ReadPng(GoldenPath(), golden)) << GoldenPath();
  EXPECT_EQ(Mismatches(frame, golden, kTolerance), 0);

  // What each object should have drawn, checked apart from the reference.
  EXPECT_TRUE(Near(frame.At(5, 5), 20, 60, 80)) << "background block";
  EXPECT_TRUE(Near(frame.At(25, 25), 220, 30, 30)) << "far sprite alone";
  EXPECT_TRUE(Near(frame.At(45, 45), 30, 200, 40)) << "near sprite over the far one";
  // Glass at half alpha over the block (40, 40, 120) at (100, 10).
  EXPECT_TRUE(Near(frame.At(100, 10), 145, 145, 185, 16));
  // Repetitions one canvas (16) apart: 8..18, 24..34, 40..50, 56..66.
  for (int x : {12, 28, 44, 60}) EXPECT_TRUE(Near(frame.At(x, 83), 20, 220, 230)) << x;
  for (int x : {21, 37, 53, 70}) EXPECT_FALSE(Near(frame.At(x, 83), 20, 220, 230)) << x;
  // Clip 60..80 x 5..25 of a 40 x 40 sprite at (60, 5).
  EXPECT_TRUE(Near(frame.At(70, 15), 210, 40, 210));
  EXPECT_FALSE(Near(frame.At(90, 30), 210, 40, 210)) << "cut off by the clip rectangle";
  // Deformed: the right-top corner moved to (138, 39), above the plain top.
  EXPECT_TRUE(Near(frame.At(134, 43), 230, 220, 20));
  // Fading at half: colour and alpha times 0.5 over the block (20, 60, 80).
  const uint8_t* fade = frame.At(134, 80);
  EXPECT_FALSE(Near(fade, 250, 140, 10, 30));
  EXPECT_TRUE(Near(fade, int(250 * 0.25 + 20 * 0.5), int(140 * 0.25 + 60 * 0.5), int(10 * 0.25 + 80 * 0.5), 8))
      << int(fade[0]) << "," << int(fade[1]) << "," << int(fade[2]);
}

// A picture cut into 3 x 2 tiles draws like the same picture in one tile:
// each tile's quad and texture coordinates meet their neighbours' seams.
TEST_F(GoldenScene, TiledPictureDrawsLikeOneTile) {
  TRgbaImage img{100, 50, std::vector<uint8_t>(100 * 50 * 4)};
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 100; ++x) {
      uint8_t* p = img.At(x, y);
      p[0] = uint8_t(x * 2 + 40), p[1] = uint8_t(y * 4 + 20), p[2] = uint8_t(((x / 5) ^ (y / 5)) & 1 ? 200 : 60), p[3] = 255;
    }
  std::vector<uint8_t> pic = Encode(img);
  std::string error;
  ASSERT_TRUE(WriteFileBytes(dir_.path() + "/tiles.res",
                             WriteArchive({}, {{"\\T\\Small.pic", 2, {{pic, true}}}, {"\\T\\Big.pic", 2, {{pic, true}}}}),
                             error));
  CResourceManager manager;
  TArchiveSpec archive{"tiles.res", 0};
  manager.Open(dir_.path() + "/", &archive, 1, 1920, 1200);
  TTextureCaps probed = TextureCaps();
  auto draw = [&](const char* name, int maxSize, int& tiles) {
    TextureCaps().maxTextureSize = maxSize;
    TImage out;
    {
      CRender2D r;
      EXPECT_TRUE(r.SetTextureFile(manager.FindFile(name)));
      tiles = r.Texture()->TileCount();
      // Picture space (y down) at (30, 20) of the logical screen (y up).
      float m[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 30, float(kH - 20), 0, 1};
      r.SetTransform(m);
      DrawList().DrawScene();
      glFinish();
      out.width = kW, out.height = kH;
      out.rgba.resize(size_t(kW) * kH * 4);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    }
    TextureCaps() = probed;
    return out;
  };
  int tiledCount = 0, oneCount = 0;
  TImage tiled = draw("\\T\\Small.pic", 64, tiledCount);
  TImage one = draw("\\T\\Big.pic", 1024, oneCount);
  EXPECT_EQ(tiledCount, 6);
  EXPECT_EQ(oneCount, 1);
  EXPECT_EQ(Mismatches(tiled, one, kTolerance), 0);
  // And it is the picture: a pixel inside it (rows from the bottom here).
  const uint8_t* p = one.At(30 + 70, kH - 1 - (20 + 10));
  EXPECT_TRUE(Near(p, 70 * 2 + 40, 10 * 4 + 20, ((70 / 5) ^ (10 / 5)) & 1 ? 200 : 60, 8))
      << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
}

// The comparison notices a sprite that is missing or moved.
TEST_F(GoldenScene, ComparisonFailsForMissingOrMovedSprite) {
  TImage golden;
  ASSERT_TRUE(ReadPng(GoldenPath(), golden)) << GoldenPath();
  TImage missing = Render([](CScene& s) { s.FindNode("Near")->Hide(); });
  int a = Mismatches(missing, golden, kTolerance);
  EXPECT_GT(a, 100) << "a hidden sprite";
  TImage moved = Render([](CScene& s) { s.FindNode("Row")->Props()->PosX += 3; });
  int b = Mismatches(moved, golden, kTolerance);
  EXPECT_GT(b, 20) << "a sprite 3 pixels off";
  std::printf("mismatching pixels: Near hidden %d, Row moved by 3 %d\n", a, b);
}

}  // namespace
