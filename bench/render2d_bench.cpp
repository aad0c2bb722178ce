// A scene of 2000 nodes of which 200 show a sprite: the per-frame node
// pass, transform pass and draw-list walk (DrawScene) on llvmpipe, against
// a minimal loop that draws the same 200 textured quads with the same GL
// calls and nothing else.

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/event_queue.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/render_2d.h"
#include "render/texture.h"
#include "resources/resource_manager.h"
#include "scene/object_2d.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "tools/tgpack/archive_writer.h"
#include "tools/tgpic/picture_encoder.h"

namespace {

constexpr int kW = 320, kH = 200;
// Ten pictures spread over 200 sprites means that each picture is shown by 20 of them.
constexpr int kNodes = 2000, kSprites = 200, kPictures = 10;

// State shared by the benchmarks below. ok stays false until setup has reached its end, and they
// skip themselves while it is false. The entries in sprites are plain pointers obtained from nodes
// of scene, so the scene must stay alive as long as they are used.
struct TWorld {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string dir;
  std::unique_ptr<CResourceCache> cache;
  std::unique_ptr<CResourceManager> manager;
  std::unique_ptr<CScene> scene;
  std::vector<CSceneObject2D*> sprites;
  bool ok = false;
};

// Built once and kept until exit (the engine singletons it uses outlive it).
TWorld& World() {
  static TWorld& w = *new TWorld;
  static bool made = false;
  if (made) return w;
  // Set before the work starts, so a failed setup is not retried: later calls get the same world
  // with ok still false.
  made = true;
  InstallTestPlatform();
  // The final 0 keeps a driver already chosen in the environment. This has to happen before
  // SDL_Init, which reads the variable.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return w;
  // SDL applies these attributes when the window and context are created, so they must be set
  // first.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w.window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w.window) return w;
  w.context = SDL_GL_CreateContext(w.window);
  if (!w.context) return w;
  // Placed after context creation because SDL_GL_CreateContext also makes the new context current,
  // which GL queries require.
  ProbeTextureCaps();
  TViewState& view = ViewState();
  // Client and logical size are equal, so one scene unit corresponds to one pixel.
  view.clientWidth = kW, view.clientHeight = kH, view.logicalWidth = kW, view.logicalHeight = kH;
  view.viewportLeft = -1;
  SceneView().screenWidth = kW;
  SceneView().screenHeight = kH;
  RegisterTextureFactories();
  RegisterObject2DAndSoundLoaders();

  char tmpl[] = "/tmp/tg-bench-r2d-XXXXXX";
  w.dir = mkdtemp(tmpl);
  std::vector<TArchiveEntry> entries;
  for (int p = 0; p < kPictures; ++p) {
    // Pixels start as opaque white. The loop then sets red to p * 25, at most 225, and alpha to
    // 200, so the pictures differ in colour and are slightly see-through.
    TRgbaImage img{16, 16, std::vector<uint8_t>(16 * 16 * 4, 255)};
    for (int i = 0; i < 256; ++i)
      img.rgba[size_t(i) * 4] = uint8_t(p * 25), img.rgba[size_t(i) * 4 + 3] = 200;
    TPictureEncodeOptions o;
    o.crop = false;
    entries.push_back(
        {"\\Pic\\S" + std::to_string(p) + ".pic", 2, {{EncodePicture(img, o), true}}});
  }
  std::string error;
  if (!WriteFileBytes(w.dir + "/resource.res", WriteArchive({}, entries), error)) return w;
  w.cache = std::make_unique<CResourceCache>(100000000);
  w.manager = std::make_unique<CResourceManager>();
  TArchiveSpec archive{"resource.res", 0};
  w.manager->Open(w.dir + "/", &archive, 1, 1920, 1200);

  // 20 rooms of 100 nodes; every tenth node shows a sprite, the others are
  // hidden groups and positions.
  w.scene = std::make_unique<CScene>("\\Scenes\\Bench.scn");
  CSceneNode* room = nullptr;
  for (int i = 0; i < kNodes; ++i) {
    // Multiples of 100 become rooms and the 99 indices after each become its children.
    if (i % 100 == 0) {
      room = w.scene->CreateNode(nullptr, nullptr);
      room->Show();
      continue;
    }
    CSceneNode* node = w.scene->CreateNode(nullptr, room);
    // The modulus leaves 16 pixels of room for the picture at the right and bottom. Node 15 lands
    // at 555 % 304 = 251 and 795 % 184 = 59.
    node->Props()->PosX = float((i * 37) % (kW - 16));
    node->Props()->PosY = float((i * 53) % (kH - 16));
    // Indices 5, 15 and so on up to 1995 pass, which is exactly 200. The rest stay in the scene
    // without an object or a Show() call, so the passes still have them to deal with.
    if (i % 10 != 5 || int(w.sprites.size()) >= kSprites) continue;
    auto* o = static_cast<CSceneObject2D*>(node->AddObjectOfType(ObjectTypeObject2D));
    // Neighbouring sprites get different pictures, so drawing them in order changes texture from
    // one to the next.
    std::string pic = "\\Pic\\S" + std::to_string(w.sprites.size() % kPictures) + ".pic";
    SetRecordKey(PropsSchema<TPropsObject2D>, o->Props2D(), "Picture", pic.c_str());
    o->Props2D()->Type = Object2DOnTop;
    o->Props2D()->Order = int(w.sprites.size());
    node->Show();
    w.sprites.push_back(o);
  }
  // Rooms without sprites pad the node count to 2000.
  w.ok = int(w.sprites.size()) == kSprites && w.scene->Nodes().Count() >= size_t(kNodes - 20);
  return w;
}

// Runs one whole frame per iteration: nodes, then transforms, then drawing.
void BM_SceneFrame(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) {
    state.SkipWithError("no GL context or scene");
    return;
  }
  // Starts again at 0 whenever the library calls this function, although the scene itself persists
  // between calls.
  int32_t now = 0;
  for (auto _ : state) {
    w.scene->NodePass(now += 16);
    w.scene->TransformPass();
    DrawList().DrawScene();
    // GL may queue commands and return early. Waiting here puts the rendering work inside the
    // measured time.
    glFinish();
  }
  state.counters["sprites"] = double(w.sprites.size());
  state.counters["nodes"] = double(w.scene->Nodes().Count());
}
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMicrosecond);

// The engine's own share: the same frame with GL drawing switched off.
void BM_SceneFrameWithoutGl(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) {
    state.SkipWithError("no GL context or scene");
    return;
  }
  int32_t now = 0;
  DrawList().SetGlEnabled(false);
  for (auto _ : state) {
    w.scene->NodePass(now += 16);
    w.scene->TransformPass();
    DrawList().DrawScene();
  }
  // The draw list is shared with the other benchmarks, so drawing has to be switched back on or
  // later frames would be measured without GL.
  DrawList().SetGlEnabled(true);
}
BENCHMARK(BM_SceneFrameWithoutGl)->Unit(benchmark::kMicrosecond);

// The same quads with the same GL calls: frame clear, the 2D pass state,
// and per sprite colour, arrays, matrix, bind with its error checks,
// texture state, blending and the draw.
void BM_MinimalQuads(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) {
    state.SkipWithError("no GL context or scene");
    return;
  }
  // Holds what a draw needs, worked out before timing starts. buffer points into the sprite's
  // renderer and is not owned here.
  struct TQuad {
    float model[16];
    unsigned texture;
    const TVertexBuffer* buffer;
  };
  std::vector<TQuad> quads;
  for (CSceneObject2D* o : w.sprites) {
    CRender2D* r = o->Renderer();
    r->Texture()->Select(0, 0);
    TQuad q;
    float shift[16];
    // The picture's header offset and the sprite's transform are merged once per sprite, leaving
    // the timed loop to load a finished matrix.
    MatrixTranslate(r->Texture()->Header().offsetX, r->Texture()->Header().offsetY, shift);
    MatrixThen(shift, r->Transform(), q.model);
    q.texture = r->Texture()->Item(0)->Name(0);
    q.buffer = &r->Quads()->Quads();
    quads.push_back(q);
  }
  float projection[16];
  Projection2D(kW, kH, projection);
  for (auto _ : state) {
    // glClear respects the depth mask, and the mask is turned off further down. Without this line
    // the depth buffer would not be cleared from the second iteration on.
    glDepthMask(GL_TRUE);
    glViewport(0, 0, kW, kH);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    // With no depth test, later quads blend over earlier ones, so the order of the list decides
    // what ends up on top.
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    for (const TQuad& q : quads) {
      // Repeats state already set above on purpose of the comparison: the per-sprite calls are
      // part of the measured cost, so dropping redundant ones would change the baseline.
      glDisable(GL_SCISSOR_TEST);
      glColor4f(1, 1, 1, 1);
      glDisable(GL_CULL_FACE);
      BindVertexBuffer(*q.buffer);
      glMatrixMode(GL_MODELVIEW);
      glLoadMatrixf(q.model);
      // Empties any recorded errors so that the check after the bind reports on the bind alone.
      while (glGetError() != GL_NO_ERROR) {
      }
      glBindTexture(GL_TEXTURE_2D, q.texture);
      // Keeps the result in use, so the check remains part of the measured work.
      benchmark::DoNotOptimize(glGetError());
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      // Filters belong to the bound texture object, so they have to follow the bind.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Six vertices make the two triangles of one quad, taken from the buffer bound above.
      glDrawArrays(GL_TRIANGLES, 0, 6);
    }
    glFinish();
  }
  state.counters["sprites"] = double(quads.size());
}
BENCHMARK(BM_MinimalQuads)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
