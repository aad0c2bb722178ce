// A frame of 60 lit models of about 2000 triangles each (a 32 x 32 grid
// bent into a dome, two materials) drawn by the engine's draw list and 3D
// renderer on llvmpipe, against a minimal GL loop drawing the same arrays
// with the same matrices, lights and materials. Goal: the engine at most
// 1.3 x the minimal loop (ratio in the "ratio" counter).

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/event_queue.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "resources/resource_cache.h"
#include "tools/tgmodel/model_writer.h"

namespace {
// Draws one and the same frame through the engine and through direct GL calls and compares the
// times. World() makes the GL context, model, camera, lights and 60 placed renderers on its first
// call, and both benchmarks draw from that one TWorld. The engine benchmark has to run first: it
// leaves its mean frame time in engineSeconds, which BM_MinimalGlLoop divides by its own. Without
// a GL context ok stays false and both skip.
constexpr int kModels = 60, kGrid = 32, kW = 640, kH = 400;

struct TWorld {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::vector<uint8_t> file;
  std::unique_ptr<CResource3D> model;
  std::vector<std::unique_ptr<CRender3D>> renders;
  std::vector<TMatrix4> matrices;
  TModelFile plain;  // the same arrays for the minimal loop
  bool ok = false;
  double engineSeconds = 0;
};

// Makes 33 x 33 = 1089 vertices, few enough for 16-bit indices, and 2048 triangles. Each half of
// the rows becomes one material with its own run of 3072 indices.
std::vector<uint8_t> DomeModel() {
  TModelWriteSpec spec;
  spec.hasMesh = true;
  for (int y = 0; y <= kGrid; ++y)
    for (int x = 0; x <= kGrid; ++x) {
      // u runs once round the dome, v from the top (0) almost to a quarter turn. At y = 0, sin(v)
      // is 0, so all 33 vertices of that row meet at the top.
      float u = float(x) / kGrid * 6.283f, v = float(y) / kGrid * 1.5f;
      float nx = std::cos(u) * std::sin(v), ny = std::sin(u) * std::sin(v), nz = std::cos(v);
      AppendPlainVertex(spec.vertices, nx * 0.4f, ny * 0.4f, nz * 0.4f, nx, ny, nz, 0, 0);
    }
  spec.vertexCount = (kGrid + 1) * (kGrid + 1);
  for (int half = 0; half < 2; ++half) {
    TModelMaterial m;
    m.diffuse[0] = half ? 0.2f : 0.9f;
    m.specular[0] = m.specular[1] = m.specular[2] = 0.3f;
    m.shininess = 30;
    m.firstIndex = int(spec.indices.size());
    for (int y = half * kGrid / 2; y < (half + 1) * kGrid / 2; ++y)
      for (int x = 0; x < kGrid; ++x) {
        // Corners of one grid cell: x = 2, y = 1 gives a = 35, b = 36, c = 68, d = 69. Its two
        // triangles share the edge a-d and wind the same way, so face culling treats them alike.
        uint16_t a = uint16_t(y * (kGrid + 1) + x), b = uint16_t(a + 1),
                 c = uint16_t(a + kGrid + 1), d = uint16_t(c + 1);
        for (uint16_t i : {a, d, b, a, c, d}) spec.indices.push_back(i);
      }
    m.indexCount = int(spec.indices.size()) - m.firstIndex;
    spec.materials.push_back(m);
  }
  return WriteModelFile(spec);
}

TWorld& World() {
  static TWorld& w = *new TWorld;
  static bool made = false;
  if (made) return w;
  // Set before the set-up, so a failed attempt is not repeated; later calls get the same world
  // with ok still false.
  made = true;
  InstallTestPlatform();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return w;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w.window = SDL_CreateWindow("bench", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w.window || !(w.context = SDL_GL_CreateContext(w.window))) return w;
  TViewState& view = ViewState();
  view.clientWidth = kW, view.clientHeight = kH, view.viewportLeft = -1;
  new CResourceCache(100000000);
  w.file = DomeModel();
  ReadModelFile(w.file.data(), w.file.size(), w.plain);
  w.model = std::make_unique<CResource3D>(-1, w.file.data(), w.file.size());
  // A camera 9 units back looking along +y, two lights.
  TMatrix4 viewMatrix = TMatrix4::Identity();
  // Points are row vectors with the translation in row 3: (x, y, z) becomes (x, z, y + 9), so
  // world z is up on the screen and y is depth.
  viewMatrix.m[1][1] = 0, viewMatrix.m[1][2] = 1, viewMatrix.m[2][1] = 1, viewMatrix.m[2][2] = 0;
  viewMatrix.m[3][2] = 9;
  TMatrix4 projection{};
  projection.m[0][0] = 1.2f, projection.m[1][1] = 1.6f, projection.m[2][2] = 1.01f;
  projection.m[3][2] = -0.5f, projection.m[2][3] = 1;
  SetCamera(viewMatrix, projection);
  for (int i = 0; i < 2; ++i) {
    TLightSlot& slot = Scene3DState().lights[i];
    slot.owner = &w;
    slot.type = LightSlotLight;
    slot.light.diffuse[0] = slot.light.diffuse[1] = slot.light.diffuse[2] = 0.8f;
    slot.light.position[0] = i ? 5.0f : -5.0f, slot.light.position[2] = 6;
    slot.changed = true;
  }
  RenderHooks().pushLights = PushLights;
  RenderHooks().setupFog = SetupFog;
  RenderHooks().loadCameraMatrices = LoadCameraMatrices;
  for (int i = 0; i < kModels; ++i) {
    auto render = std::make_unique<CRender3D>(w.model.get(), ShadowNone);
    // Ten columns by six rows, one unit apart: model 37 lands at x = 2.5, z = 0.5.
    TMatrix4 m = TMatrix4::Translate(float(i % 10) - 4.5f, 0, float(i / 10) - 2.5f);
    render->SetBaseMatrix(m);
    w.matrices.push_back(m);
    w.renders.push_back(std::move(render));
  }
  w.ok = true;
  return w;
}

void BM_EngineFrameOf60Models(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no GL context");
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    DrawList().DrawScene();
    // GL may still be drawing when DrawScene returns; without the wait the clock would miss that
    // work.
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  w.engineSeconds = seconds / double(state.iterations());
  state.counters["triangles"] = double(kModels) * w.plain.mesh.indexCount / 3;
}

void BM_MinimalGlLoop(benchmark::State& state) {
  TWorld& w = World();
  if (!w.ok) return state.SkipWithError("no GL context");
  const TModelMesh& mesh = w.plain.mesh;
  const TScene3DState& s = Scene3DState();
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    glViewport(0, 0, kW, kH);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    // GL transforms a light position by the current modelview matrix, so identity keeps the lights
    // in world space. The camera goes into the projection matrix instead.
    glLoadIdentity();
    for (int i = 0; i < 2; ++i) {
      glEnable(GLenum(GL_LIGHT0 + i));
      glLightfv(GLenum(GL_LIGHT0 + i), GL_DIFFUSE, s.lights[i].light.diffuse);
      glLightfv(GLenum(GL_LIGHT0 + i), GL_POSITION, s.lights[i].light.position);
    }
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(s.view.Then(s.projection).Data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // Eight floats a vertex: position at byte 0, normal at 12, then two texture coordinates,
    // unused here.
    glVertexPointer(3, GL_FLOAT, 32, mesh.vertices.data());
    glNormalPointer(GL_FLOAT, 32, mesh.vertices.data() + 12);
    for (const TMatrix4& m : w.matrices) {
      glMatrixMode(GL_MODELVIEW);
      glLoadMatrixf(m.Data());
      for (const TModelMaterial& material : w.plain.materials) {
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, material.diffuse);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, material.specular);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, material.shininess);
        glDrawElements(GL_TRIANGLES, material.indexCount, GL_UNSIGNED_SHORT,
                       mesh.indices.data() + material.firstIndex);
      }
    }
    glFinish();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  // Left out when the engine benchmark has not run. 13 ms against 10 ms gives 1.3.
  if (w.engineSeconds > 0)
    state.counters["ratio"] = w.engineSeconds / (seconds / double(state.iterations()));
}
}  // namespace

// Registration order is running order, so the engine goes first. Wall time is used because
// llvmpipe also works in threads of its own.
BENCHMARK(BM_EngineFrameOf60Models)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MinimalGlLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
