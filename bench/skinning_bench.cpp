// CPU skinning and silhouette quads against plain baselines in the same
// run (timed in turn, round after round, see bench_ratio.h):
// - 20000 three-weight vertices under 40 bones: CRenderSkinn's batched,
//   stamped skinning against a hand loop over a flat array; goal <= 1.1 x;
// - the silhouette quads of a 10000-triangle welded mesh: CRenderShadow
//   against a naive loop over each triangle's edges with a neighbour map;
//   goal <= 1.0 x.
// - a frame of three skinned characters (5000 triangles, 40 bones each)
//   drawn by the draw list on llvmpipe against a fair minimal GL loop that
//   skins by hand and draws each character at its own place; goal <= 1.1 x
//   (counter frame_vs_fair_x).
// The other ratios are the "ratio" counters (CPU time of the whole process).

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "bench/bench_ratio.h"
#include "engine/engine_clock.h"
#include "engine/event_queue.h"
#include "platform/test/test_platform.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "render/shadow.h"
#include "render/skinned.h"
#include "resources/resource_cache.h"
#include "tools/tgmodel/model_writer.h"

namespace {

// Compares the engine's skinning, shadow silhouettes and a whole skinned frame with hand-written
// loops. Each benchmark makes its model in memory with the model writer, gives the same data to
// the engine's classes and to its own loop, and has TimeSideBySide run the two; the engine is
// passed first, so t[0] is the engine and t[1] the baseline. Setup() takes effect once for all
// three and switches GL off; only the frame benchmark makes a context and turns GL on while it
// runs.
constexpr int kVertices = 20000, kBones = 40;

// Holds all three weights, which sum to 1, while a vertex in the model file stores two and leaves
// the third to be derived.
struct THandVertex {
  float p[3], n[3];
  int bones[3];
  float w[3];
};

void Setup() {
  static bool done = false;
  if (done) return;
  done = true;
  InstallTestPlatform();
  DrawList().SetGlEnabled(false);
  new CResourceCache(200000000);
}

void BM_Skinning(benchmark::State& state) {
  Setup();
  TModelWriteSpec spec;
  spec.materials.resize(1);
  spec.hasMesh = true;
  spec.meshKind = 3;
  std::vector<THandVertex> hand;
  for (int v = 0; v < kVertices; ++v) {
    const float p[3] = {float(v % 100) * 0.01f, float(v / 100) * 0.01f, float(v % 7) * 0.1f};
    const float n[3] = {0, 0, 1};
    // Spreads neighbouring vertices over the palette: vertex 10 uses bones 10, 33 and 15, vertex
    // 11 uses 11, 0 and 28.
    const int bones[3] = {v % kBones, (v * 7 + 3) % kBones, (v * 13 + 5) % kBones};
    const float w[2] = {0.5f, 0.3f};
    AppendSkinnedVertex(spec.vertices, 3, p, n, 0, 0, bones, 0, w);
    hand.push_back(
        {{p[0], p[1], p[2]}, {0, 0, 1}, {bones[0], bones[1], bones[2]}, {0.5f, 0.3f, 0.2f}});
  }
  spec.vertexCount = kVertices;
  // 6666 separate triangles over vertices 0 to 19997; the last two vertices belong to none, but
  // the hand loop skins them too.
  for (int v = 0; v + 2 < kVertices; v += 3)
    for (int k = 0; k < 3; ++k) spec.indices.push_back(uint16_t(v + k));
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  CResourceSkinn body(-1, bytes.data(), bytes.size());
  CRenderSkinn render(&body);
  std::vector<TSkinAnimBone> anim(kBones);
  for (int b = 0; b < kBones; ++b) {
    const float a = 0.01f * float(b);
    // Twelve floats: three rows of rotation, then the translation. Bone b turns 0.01 b radians
    // about z and moves 0.1 b along x, so bone 10 turns 0.1 and moves 1.
    anim[size_t(b)].keys = {{std::cos(a), std::sin(a), 0, -std::sin(a), std::cos(a), 0, 0, 0, 1,
                             0.1f * float(b), 0, 0}};
  }
  std::vector<uint8_t> file = WriteSkinAnimation({0}, anim);
  render.SetAnimationData(file.data(), file.size(), true, 0);
  // Must come before the hand loop reads Bones(). Done once outside the timing, so only the
  // skinning of vertices is compared.
  render.EvaluateBones(0);
  std::vector<float> out(size_t(kVertices) * 6);
  auto handLoop = [&] {
    // The same matrices (position and a normal matrix) as plain arrays.
    const TMatrix4* bones = render.Bones();
    for (size_t v = 0; v < hand.size(); ++v) {
      const THandVertex& h = hand[v];
      float op[3] = {0, 0, 0}, on[3] = {0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        const float(*m)[4] = bones[h.bones[k]].m;
        for (int c = 0; c < 3; ++c) {
          // Positions take the translation in row 3, normals do not. As the weights sum to 1, a
          // vertex whose bones all agree moves just as one bone would move it.
          op[c] += h.w[k] * (h.p[0] * m[0][c] + h.p[1] * m[1][c] + h.p[2] * m[2][c] + m[3][c]);
          on[c] += h.w[k] * (h.n[0] * m[0][c] + h.n[1] * m[1][c] + h.n[2] * m[2][c]);
        }
      }
      memcpy(&out[v * 6], op, 12);
      memcpy(&out[v * 6 + 3], on, 12);
    }
    benchmark::DoNotOptimize(out.data());
  };
  render.SkinAll();
  for (auto _ : state) {
    std::vector<TRatioTimes> t = TimeSideBySide({[&] { render.SkinAll(); }, handLoop}, 15, 5);
    state.counters["engine_ms"] = t[0].cpuMs;
    state.counters["hand_ms"] = t[1].cpuMs;
    state.counters["ratio"] = t[0].cpuMs / t[1].cpuMs;
  }
}

void BM_Silhouette(benchmark::State& state) {
  Setup();
  // A bumpy sheet of 50 x 100 quads (10000 triangles) over the floor.
  const int nx = 100, ny = 50;
  TModelWriteSpec spec;
  spec.hasMesh = true;
  // 101 x 51 = 5151 vertices. Heights stay between 0.7 and 1.3, so the whole sheet lies above the
  // floor at z = 0, onto which its edges are projected.
  for (int y = 0; y <= ny; ++y)
    for (int x = 0; x <= nx; ++x)
      AppendPlainVertex(spec.vertices, float(x) * 0.1f, float(y) * 0.1f,
                        1 + 0.3f * std::sin(float(x) * 0.7f) * std::cos(float(y) * 0.9f), 0, 0, 1,
                        0, 0);
  spec.vertexCount = (nx + 1) * (ny + 1);
  for (int y = 0; y < ny; ++y)
    for (int x = 0; x < nx; ++x) {
      const uint16_t a = uint16_t(y * (nx + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + nx + 1),
                     d = uint16_t(c + 1);
      // Both triangles run counter-clockwise seen from above, so where the sheet is level they
      // face the light; only the steep sides of bumps turn away from it.
      for (uint16_t i : {a, b, d, a, d, c}) spec.indices.push_back(i);
    }
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  TModelFile file;
  ReadModelFileMeshes(bytes.data(), bytes.size(), file);
  CResource3D model(-1, bytes.data(), bytes.size());
  CRender3D owner(&model, ShadowNone);
  TBoneSource source;
  source.model = &owner;
  CRenderShadow shadow(source, &file, nullptr, 0, false);
  TScene3DState& s = Scene3DState();
  // A directional light; its z must not be 0, as the naive loop divides by it.
  s.shadowX = 0.4f, s.shadowY = 0.3f, s.shadowZ = 1, s.shadowIsPoint = false;
  // The naive loop: the same welded triangles, a neighbour per triangle
  // edge from a map built once.
  const CResourceShadow& r = shadow.Resource();
  const size_t tris = r.triangles.size();
  // neighbour[t * 3 + k] is the triangle across side k of triangle t; -1 marks a side on the rim.
  std::vector<int> neighbour(tris * 3, -1);
  std::map<std::pair<uint32_t, uint32_t>, int> firstFace;
  for (size_t t = 0; t < tris; ++t)
    for (int k = 0; k < 3; ++k) {
      const uint32_t a = r.triangles[t].v[k], b = r.triangles[t].v[(k + 1) % 3];
      // Smaller vertex first, so that two triangles running along a shared side in opposite
      // directions find the same key.
      auto key = std::make_pair(std::min(a, b), std::max(a, b));
      auto it = firstFace.find(key);
      if (it == firstFace.end()) {
        // Keeps triangle and side in one number. Side 2 of triangle 5 is stored as 17; when
        // triangle 8 meets the same edge, 17 / 3 = 5 becomes its neighbour and neighbour[17]
        // becomes 8.
        firstFace[key] = int(t * 3 + size_t(k));
      } else {
        neighbour[t * 3 + size_t(k)] = it->second / 3;
        neighbour[size_t(it->second)] = int(t);
      }
    }
  std::vector<float> positions;
  std::vector<float> world(r.vertices.size() * 3);
  std::vector<char> lit(tris);
  auto naive = [&] {
    TMatrix4 m4;
    owner.EvaluateTrack(0, m4);
    const float(*m)[4] = m4.m;
    for (size_t i = 0; i < r.vertices.size(); ++i)
      for (int c = 0; c < 3; ++c)
        world[i * 3 + size_t(c)] = r.vertices[i].p[0] * m[0][c] + r.vertices[i].p[1] * m[1][c] +
                                   r.vertices[i].p[2] * m[2][c] + m[3][c];
    const float L[3] = {s.shadowX, s.shadowY, s.shadowZ};
    for (size_t t = 0; t < tris; ++t) {
      const float* p0 = &world[r.triangles[t].v[0] * 3];
      const float* p1 = &world[r.triangles[t].v[1] * 3];
      const float* p2 = &world[r.triangles[t].v[2] * 3];
      const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const float b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
      // The face normal's dot product with the light direction. Only the sign counts, so the
      // normal is not scaled to length 1; a face seen edge-on (0) counts as lit.
      lit[t] = (a[1] * b[2] - a[2] * b[1]) * L[0] + (a[2] * b[0] - a[0] * b[2]) * L[1] +
                   (a[0] * b[1] - a[1] * b[0]) * L[2] >=
               0;
    }
    positions.clear();
    for (size_t t = 0; t < tris; ++t) {
      if (!lit[t]) continue;
      for (int k = 0; k < 3; ++k) {
        const int n = neighbour[t * 3 + size_t(k)];
        // A side between two lit faces lies inside the outline. What remains borders an unlit face
        // or the rim, and since unlit faces are skipped above, each such edge gives one quad.
        if (n >= 0 && lit[size_t(n)]) continue;
        const float* A = &world[r.triangles[t].v[k] * 3];
        const float* B = &world[r.triangles[t].v[(k + 1) % 3] * 3];
        // Slides the point along the light to z = 0: (1, 1, 1) with light (0.4, 0.3, 1) lands at
        // (0.6, 0.7, 0).
        const float A2[3] = {A[0] - A[2] * L[0] / L[2], A[1] - A[2] * L[1] / L[2], 0};
        const float B2[3] = {B[0] - B[2] * L[0] / L[2], B[1] - B[2] * L[1] / L[2], 0};
        for (const float* p : {A, B, A2, B, B2, A2}) positions.insert(positions.end(), p, p + 3);
      }
    }
    benchmark::DoNotOptimize(positions.data());
  };
  for (auto _ : state) {
    std::vector<TRatioTimes> t = TimeSideBySide({[&] { shadow.BuildQuads(0); }, naive}, 15, 5);
    state.counters["engine_ms"] = t[0].cpuMs;
    state.counters["naive_ms"] = t[1].cpuMs;
    state.counters["ratio"] = t[0].cpuMs / t[1].cpuMs;
    state.counters["quads"] = double(shadow.Quads().count / 6);
    // Six corners of three floats make 18 per quad. Equal counters show that both sides found as
    // many edges.
    state.counters["naive_quads"] = double(positions.size() / 18);
  }
}

// A skinned sheet of 50 x 50 quads (5000 triangles) under 40 bones, its
// left and right halves of two materials.
TModelWriteSpec CharacterBody() {
  TModelWriteSpec spec;
  spec.materials.resize(2);
  spec.hasMesh = true;
  spec.meshKind = 3;
  const int n = 50;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      const float p[3] = {float(x) * 0.02f - 0.5f, 0, float(y) * 0.04f};
      const float nn[3] = {0, -1, 0};
      // The first two bones follow the height, the third the column. Row 25 uses bones 19 and 20;
      // the top row uses 39 and wraps round to 0.
      const int bones[3] = {y * kBones / (n + 1), (y * kBones / (n + 1) + 1) % kBones, x % kBones};
      const float w[2] = {0.6f, 0.3f};
      AppendSkinnedVertex(spec.vertices, 3, p, nn, 0, 0, bones, x < n / 2 ? 0 : 1, w);
    }
  spec.vertexCount = (n + 1) * (n + 1);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const uint16_t a = uint16_t(y * (n + 1) + x), b = uint16_t(a + 1), c = uint16_t(a + n + 1),
                     d = uint16_t(c + 1);
      // Clockwise on the screen: the 3D passes cull counter-clockwise faces.
      for (uint16_t i : {a, d, b, a, c, d}) spec.indices.push_back(i);
    }
  return spec;
}

// A frame of three characters, each at its own place, 40 ms of engine time
// apart: the draw list (bones evaluated in the update pass, skinned and
// drawn in the draw pass) against a fair minimal loop that evaluates the
// same two-key animation, skins the body's vertices by hand into one array
// and draws each material's triangles with one call, under the same GL
// state. Counter frame_vs_fair_x: engine over minimal, CPU time of the
// whole process (llvmpipe's threads included).
void BM_FrameOfThreeCharacters(benchmark::State& state) {
  Setup();
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  const int w = 640, h = 400;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return state.SkipWithError("no SDL video");
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) return state.SkipWithError("no GL context");
  // GL calls need the current context that was just made, so drawing is enabled only now.
  DrawList().SetGlEnabled(true);
  TViewState& view = ViewState();
  view.clientWidth = w, view.clientHeight = h, view.viewportLeft = -1;
  TMatrix4 viewMatrix = TMatrix4::Identity();
  viewMatrix.m[1][1] = 0, viewMatrix.m[1][2] = 1, viewMatrix.m[2][1] = 1, viewMatrix.m[2][2] = 0;
  viewMatrix.m[3][2] = 4;
  TMatrix4 projection{};
  projection.m[0][0] = 1.2f, projection.m[1][1] = 1.6f, projection.m[2][2] = 1.01f;
  projection.m[3][2] = -0.5f, projection.m[2][3] = 1;
  SetCamera(viewMatrix, projection);
  RenderHooks().loadCameraMatrices = LoadCameraMatrices;
  const TModelWriteSpec spec = CharacterBody();
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  CResourceSkinn body(-1, bytes.data(), bytes.size());
  std::vector<TSkinAnimBone> anim(kBones);
  // Key 0 is the identity; key 1, 1000 ms later, shifts bone b by 0.01 b in x and 0.02 b in z.
  // Halfway, bone 10 is moved by (0.05, 0, 0.1).
  for (int b = 0; b < kBones; ++b)
    anim[size_t(b)].keys = {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                            {1, 0, 0, 0, 1, 0, 0, 0, 1, 0.01f * float(b), 0, 0.02f * float(b)}};
  const int keyTimes[2] = {0, 1000};
  std::vector<uint8_t> file = WriteSkinAnimation({keyTimes[0], keyTimes[1]}, anim);
  std::vector<TMatrix4> places;
  std::vector<std::unique_ptr<CRenderSkinn>> characters;
  for (int i = 0; i < 3; ++i) {
    places.push_back(TMatrix4::Translate(1.1f * float(i - 1), 0, -1));
    characters.push_back(std::make_unique<CRenderSkinn>(&body));
    characters.back()->SetModelMatrix(places.back());
    characters.back()->SetAnimationData(file.data(), file.size(), true, 0);
  }
  CTestPlatform& platform = InstallTestPlatform();
  ResetEngineClock();
  auto frameStart = [&] {
    // Both sides call this, so each pays for the clear and the clock, and successive frames differ
    // in pose: 40 ms moves the blend factor by 0.04.
    platform.now += 40;
    AdvanceEngineClock();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  };
  auto engine = [&] {
    frameStart();
    DrawList().UpdatePass();
    DrawList().DrawPass();
    glFinish();
  };
  // The minimal loop's body: the source vertices as plain arrays, the
  // triangles' indices grouped by material.
  const int stride = 44, vertexCount = spec.vertexCount;
  std::vector<THandVertex> hand(static_cast<size_t>(vertexCount));
  for (int v = 0; v < vertexCount; ++v) {
    const uint8_t* src = spec.vertices.data() + size_t(v) * stride;
    THandVertex& o = hand[size_t(v)];
    memcpy(o.p, src, 12);
    memcpy(o.n, src + 12, 12);
    for (int k = 0; k < 3; ++k) o.bones[k] = src[32 + k];
    memcpy(o.w, src + 36, 8);
    o.w[2] = 1 - o.w[0] - o.w[1];
  }
  std::vector<std::vector<uint16_t>> byMaterial(2);
  for (size_t t = 0; t + 2 < spec.indices.size(); t += 3) {
    // A triangle takes the material of its first vertex. Both triangles of a cell start at its
    // corner a, so column 24, whose right edge has material 1, still goes wholly to material 0.
    const int material = spec.vertices[size_t(spec.indices[t]) * stride + 35];
    for (int k = 0; k < 3; ++k) byMaterial[size_t(material)].push_back(spec.indices[t + size_t(k)]);
  }
  std::vector<float> skinned(size_t(vertexCount) * 6);
  int handStart = -1;
  auto minimal = [&] {
    frameStart();
    const int now = EngineClock();
    if (handStart < 0) handStart = now;
    // Loops over the two keys: 1240 ms after the first minimal frame gives 240 / 1000 = 0.24. It
    // stays below 1, so key 1 itself is never reached.
    const float f = float((now - handStart) % keyTimes[1]) / float(keyTimes[1]);
    glMatrixMode(GL_PROJECTION);
    LoadCameraMatrices();
    glMatrixMode(GL_MODELVIEW);
    // The vertices are skinned straight into world space, bone first and then place, so the
    // modelview matrix must add nothing.
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_LIGHTING);
    glColor4f(1, 1, 1, 1);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    // The array holds no texture coordinates, and the engine's frame may have left this on.
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 24, skinned.data());
    glNormalPointer(GL_FLOAT, 24, skinned.data() + 3);
    // One array serves all three characters: glDrawElements reads client memory before it returns,
    // so the next character can overwrite it.
    for (const TMatrix4& place : places) {
      TMatrix4 bones[kBones];
      for (int b = 0; b < kBones; ++b) {
        const std::array<float, 12>& k0 = anim[size_t(b)].keys[0];
        const std::array<float, 12>& k1 = anim[size_t(b)].keys[1];
        std::array<float, 12> key;
        for (int e = 0; e < 12; ++e)
          key[size_t(e)] = k0[size_t(e)] + (k1[size_t(e)] - k0[size_t(e)]) * f;
        bones[b] = KeyToMatrix(key).Then(place);
      }
      for (int v = 0; v < vertexCount; ++v) {
        const THandVertex& hv = hand[size_t(v)];
        float op[3] = {0, 0, 0}, on[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
          const float(*m)[4] = bones[hv.bones[k]].m;
          for (int c = 0; c < 3; ++c) {
            op[c] +=
                hv.w[k] * (hv.p[0] * m[0][c] + hv.p[1] * m[1][c] + hv.p[2] * m[2][c] + m[3][c]);
            on[c] += hv.w[k] * (hv.n[0] * m[0][c] + hv.n[1] * m[1][c] + hv.n[2] * m[2][c]);
          }
        }
        memcpy(&skinned[size_t(v) * 6], op, 12);
        memcpy(&skinned[size_t(v) * 6 + 3], on, 12);
      }
      for (const std::vector<uint16_t>& list : byMaterial)
        glDrawElements(GL_TRIANGLES, GLsizei(list.size()), GL_UNSIGNED_SHORT, list.data());
    }
    glFinish();
  };
  // Both draw the same pixels, or the times compare nothing.
  auto covered = [&] {
    std::vector<float> depth(size_t(w) * h);
    glReadPixels(0, 0, w, h, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    // The clear leaves depth 1, so a smaller value marks a pixel drawn in the frame just finished.
    return int(std::count_if(depth.begin(), depth.end(), [](float d) { return d < 1; }));
  };
  // One untimed frame each, which also warms both sides up. The counts are reported as counters
  // and not compared here.
  engine();
  const int engineCovered = covered();
  minimal();
  const int minimalCovered = covered();
  state.counters["engine_pixels"] = engineCovered;
  state.counters["fair_pixels"] = minimalCovered;
  for (auto _ : state) {
    std::vector<TRatioTimes> t = TimeSideBySide({engine, minimal}, 9, 3);
    state.counters["engine_ms"] = t[0].cpuMs;
    state.counters["fair_ms"] = t[1].cpuMs;
    state.counters["frame_vs_fair_x"] = t[0].cpuMs / t[1].cpuMs;
    state.counters["engine_wall_ms"] = t[0].wallMs;
    state.counters["fair_wall_ms"] = t[1].wallMs;
  }
  // The renderers go while the context and the body they were built on still exist.
  characters.clear();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  // The benchmarks registered after this one run without a context.
  DrawList().SetGlEnabled(false);
}

}  // namespace

BENCHMARK(BM_FrameOfThreeCharacters)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Skinning)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Silhouette)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
