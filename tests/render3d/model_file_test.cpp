// The 3D file walk and the model resource, headless: fatal chunks, damaged
// lists and their mends, index sizes, morph frames, matrix tracks, and the
// 3D state's lights and projection.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "resources/resource_cache.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"
#include "tests/support/test_support.h"
#include "tools/tgmodel/model_writer.h"

namespace {

void Put32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The 24-byte header written out byte by byte.
std::vector<uint8_t> Header() {
  std::vector<uint8_t> b = {'T', 'G', 'E', 'n', 'g', 'i', 'n', 'e', ' ', '3', 'D', 'F',
                            'i', 'l', 'e', 0,   '1', '.', '0', '0', '0', 0,   0,   0};
  return b;
}

void Chunk(std::vector<uint8_t>& out, int32_t type, std::vector<uint8_t> data, int32_t size = -1) {
  Put32(out, type);
  Put32(out, size >= 0 ? size : int32_t(data.size() + 8));
  out.insert(out.end(), data.begin(), data.end());
}

void End(std::vector<uint8_t>& out) {
  Put32(out, 0);
  Put32(out, 0);
}

std::vector<uint8_t> Ints(std::initializer_list<int32_t> values) {
  std::vector<uint8_t> out;
  for (int32_t v : values) Put32(out, v);
  return out;
}

// A triangle fan over `vertices` plain vertices, all on one material.
TModelWriteSpec FanSpec(int vertices) {
  TModelWriteSpec spec;
  spec.hasMesh = true;
  spec.vertexCount = vertices;
  for (int i = 0; i < vertices; ++i)
    AppendPlainVertex(spec.vertices, float(i), float(i % 7), 0, 0, 0, 1, 0, 0);
  for (int i = 1; i + 1 < vertices; ++i)
    for (int v : {0, i, i + 1}) spec.indices.push_back(uint16_t(v));
  TModelMaterial m;
  m.firstIndex = 0;
  m.indexCount = int(spec.indices.size());
  spec.materials.push_back(m);
  return spec;
}

TModelFile Read(const std::vector<uint8_t>& bytes) {
  TModelFile model;
  ReadModelFile(bytes.data(), bytes.size(), model);
  return model;
}

float VertexX(const std::vector<uint8_t>& vertices, int vertex) {
  float x = 0;
  memcpy(&x, &vertices[size_t(vertex) * 32], 4);
  return x;
}

}  // namespace

TEST(Model3DFile, FatalChunksRaiseTheFileError) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  auto file = [](std::initializer_list<std::pair<int32_t, std::vector<uint8_t>>> chunks) {
    std::vector<uint8_t> b = Header();
    for (const auto& [type, data] : chunks) Chunk(b, type, data);
    End(b);
    return b;
  };
  const TCase cases[] = {
      {"a second material count", file({{1, {2}}, {1, {2}}})},
      {"a range before any count", file({{2, Ints({0, 0, 3})}})},
      {"a colour of material 2 of 2",
       file({{1, {2}}, {4, Ints({2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})}})},
      {"a frame count of 1", file({{7, Ints({1})}})},
      {"a frame count of 30001", file({{7, Ints({30001})}})},
      {"a second frame count", file({{7, Ints({2})}, {7, Ints({2})}})},
      {"more frames than announced",
       file({{7, Ints({2})}, {8, Ints({0, 0})}, {8, Ints({1, 0})}, {8, Ints({2, 0})}})},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    TModelFile model;
    EXPECT_FATAL(ReadModelFile(c.bytes.data(), c.bytes.size(), model), "Error in 3D file!");
  }
}

TEST(Model3DFile, DamagedListsEndTheWalkAndKeepWhatWasRead) {
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t chunksRead;
  };
  std::vector<uint8_t> count = Header();
  Chunk(count, 1, {1});
  std::vector<TCase> cases;
  auto with = [&](const char* what, auto add, size_t chunks) {
    std::vector<uint8_t> b = count;
    add(b);
    cases.push_back({what, b, chunks});
  };
  with(
      "type above 9", [](auto& b) { Chunk(b, 10, {}), End(b); }, 2);
  with(
      "type 0 with a size",
      [](auto& b) {
        Chunk(b, 0, {0, 0, 0, 0});
      },
      2);
  // A size below its own header would never move on (mend).
  with(
      "a chunk of size 4", [](auto& b) { Chunk(b, 5, {}, 4), End(b); }, 2);
  with(
      "no room for the next header",
      [](auto& b) {
        Chunk(b, 5, {1, 2, 3});
      },
      2);
  // The last chunk needs room for a header after it: without an end chunk
  // even the count is not read.
  with(
      "no end chunk", [](auto&) {}, 1);
  for (const TCase& c : cases) {
    TModelFile model = Read(c.bytes);
    EXPECT_TRUE(model.valid) << c.what;
    EXPECT_TRUE(model.walkEnded) << c.what;
    EXPECT_EQ(model.chunks.size(), c.chunksRead) << c.what;
    EXPECT_EQ(model.materialCount, c.chunksRead > 1 ? 1 : -1) << c.what;
  }
  // A wrong version: an empty model, nothing read.
  std::vector<uint8_t> wrong = count;
  wrong[16] = '2';
  EXPECT_FALSE(Read(wrong).valid);
  EXPECT_TRUE(Read(wrong).chunks.empty());
}

TEST(Model3DFile, MeshesThatWouldReadPastTheirArraysAreNotTaken) {
  struct TCase {
    const char* what;
    int32_t kind, vertices, indices;
    int extraBytes;  // beyond 0 vertices' worth of data
    std::vector<uint8_t> indexBytes;
  };
  const TCase cases[] = {
      {"negative vertex count", 0, -1, 0, 0, {}},
      {"negative index count", 0, 0, -3, 0, {}},
      {"more indices than the chunk holds", 0, 3, 30, 0, {0, 1, 2}},
      {"an index past the vertices", 0, 3, 3, 0, {0, 1, 3}},
      {"an unknown mesh kind", 7, 3, 3, 0, {0, 1, 2}},
  };
  for (const TCase& c : cases) {
    std::vector<uint8_t> b = Header();
    std::vector<uint8_t> mesh = Ints({c.kind, c.vertices, c.indices});
    mesh.resize(mesh.size() + size_t(std::max(c.vertices, 0)) * 32, 0);
    mesh.insert(mesh.end(), c.indexBytes.begin(), c.indexBytes.end());
    Chunk(b, 6, mesh);
    End(b);
    TModelFile model = Read(b);
    EXPECT_FALSE(model.mesh.present) << c.what;
    EXPECT_TRUE(model.walkEnded) << c.what;
  }
}

TEST(Model3DFile, RangesAreClampedAndNamesEndWithTheirChunk) {
  TModelWriteSpec spec = FanSpec(5);  // 9 indices
  spec.materials[0].firstIndex = 6;
  spec.materials[0].indexCount = 100;
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  // A texture name without its NUL, in a chunk placed before the end.
  std::vector<uint8_t> name = {0, 'a', 'b', 'c'};
  bytes.resize(bytes.size() - 8);
  Chunk(bytes, 3, name);
  End(bytes);
  TModelFile model = Read(bytes);
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials[0].firstIndex, 6);
  EXPECT_EQ(model.materials[0].indexCount, 3);
  EXPECT_EQ(model.materials[0].texture, "abc");
  EXPECT_FALSE(model.walkEnded);
}

TEST(Model3DFile, ByteIndicesBelow256VerticesAndSixteenBitsFrom256) {
  for (int vertices : {255, 256}) {
    std::vector<uint8_t> bytes = WriteModelFile(FanSpec(vertices));
    TModelFile model = Read(bytes);
    ASSERT_TRUE(model.mesh.present) << vertices;
    EXPECT_EQ(model.mesh.ByteIndices(), vertices < 256);
    EXPECT_EQ(model.mesh.indexCount, (vertices - 2) * 3);
    EXPECT_EQ(model.mesh.indices.back(), vertices - 1);
    // 24 header + chunks 1 (9), 4 (80), 2 (20), mesh 20 + vertices + indices, end 8.
    const size_t indexBytes = size_t((vertices - 2) * 3) * (vertices < 256 ? 1 : 2);
    EXPECT_EQ(bytes.size(), 24u + 9 + 80 + 20 + 20 + size_t(vertices) * 32 + indexBytes + 8);
  }
}

TEST(Model3DFile, FewerFramesThanAnnouncedCountAsRead) {
  TModelWriteSpec spec = FanSpec(4);
  spec.frames.resize(3);
  for (TModelFrame& f : spec.frames) EndMorphFrame(f.records);
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  // Announce 5 instead of 3.
  for (const TModelChunk& c : Read(bytes).chunks)
    if (c.type == 7) {
      int32_t five = 5;
      memcpy(&bytes[c.offset + 8], &five, 4);
    }
  TModelFile model = Read(bytes);
  EXPECT_EQ(model.announcedFrames, 5);
  EXPECT_EQ(model.frames.size(), 3u);
}

TEST(Model3DResource, GoingBackFromFrameFiveRebuildsFromTheBase) {
  TModelWriteSpec spec = FanSpec(4);
  // Frame k moves vertex 1 to x = 10 k (frame 0 is the base mesh).
  for (int k = 0; k < 6; ++k) {
    TModelFrame f;
    f.time = 100 * (k + 1);
    if (k > 0) AppendMorphRecord(f.records, 1, {float(10 * k), 0, 0, 0, 0, 1});
    // Records past the vertices stop there (vertex 9 of 4).
    if (k == 3) AppendMorphRecord(f.records, 7, {99, 0, 0, 0, 0, 1});
    EndMorphFrame(f.records);
    spec.frames.push_back(f);
  }
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  CResourceCache cache(20000000);  // outlives the model, which hands it its items
  DrawList().SetGlEnabled(false);
  CResource3D model(-1, bytes.data(), bytes.size());
  ASSERT_EQ(model.FrameCount(), 6);
  auto vertexX = [&](int frame, int vertex) {
    auto* item = static_cast<CResourceItem3D*>(model.ItemAt(frame + 1));
    return item ? VertexX(item->Buffer().data, vertex) : -1.0f;
  };
  ASSERT_TRUE(model.GetFrameBuffers(5));
  EXPECT_EQ(model.WorkingFrame(), 5);
  EXPECT_EQ(vertexX(5, 1), 50);
  // Back to frame 2: rebuilt from the base mesh with frames 1 and 2 only.
  ASSERT_TRUE(model.GetFrameBuffers(2));
  EXPECT_EQ(model.WorkingFrame(), 2);
  EXPECT_EQ(vertexX(2, 1), 20);
  EXPECT_EQ(vertexX(2, 0), 0);
  // Frame 3's record past the vertices changed nothing.
  ASSERT_TRUE(model.GetFrameBuffers(3));
  EXPECT_EQ(vertexX(3, 3), 3);
  EXPECT_FALSE(model.GetFrameBuffers(6));  // beyond the frames: nothing
  EXPECT_FATAL(model.GetFrameBuffers(-1), "Items out of range");
  // Index buffer: bytes below 256 vertices.
  auto* indices = static_cast<CResourceItem3D*>(model.ItemAt(0));
  ASSERT_NE(indices, nullptr);
  EXPECT_EQ(indices->Buffer().kind, VertexIndex8);
}

TEST(Model3DTrack, AHiddenSecondKeyHidesTheModelUntilItsTimeHasPassed) {
  TModelTrack track;
  const float shown[3][4] = {{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const float hidden[3][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
  track.times = {0, 1000, 2000};
  track.keys = {TrackKeyFromRows(shown), TrackKeyFromRows(hidden), TrackKeyFromRows(shown)};
  CRender3D render(nullptr, ShadowNone);
  render.LoadMatrixTrack(track);
  TMatrix4 m;
  EXPECT_TRUE(render.EvaluateTrack(10000, m));  // t = 0: key 0
  EXPECT_FLOAT_EQ(m.m[3][0], 5);
  EXPECT_FALSE(render.EvaluateTrack(10500, m));  // towards the hidden key
  EXPECT_FALSE(render.EvaluateTrack(11000, m));
  // After a hidden key the model jumps to the next one at once.
  EXPECT_TRUE(render.EvaluateTrack(11001, m));
  EXPECT_FLOAT_EQ(m.m[3][0], 5);
  EXPECT_FLOAT_EQ(m.m[0][0], 1);
}

TEST(Model3DTrack, KeysAreInterpolatedAndEqualTimesOrAllZeroNeverDivide) {
  const float a[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const float b[3][4] = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 4}};
  TModelTrack track;
  track.times = {0, 1000};
  track.keys = {TrackKeyFromRows(a), TrackKeyFromRows(b)};
  CRender3D render(nullptr, ShadowNone);
  render.LoadMatrixTrack(track);
  TMatrix4 m;
  render.EvaluateTrack(0, m);
  render.EvaluateTrack(250, m);
  EXPECT_FLOAT_EQ(m.m[3][0], 2.5f);
  EXPECT_FLOAT_EQ(m.m[3][2], 1.0f);
  // Past the last key the track wraps and says so.
  render.EvaluateTrack(1250, m);
  EXPECT_TRUE(render.TrackLooped());
  EXPECT_FLOAT_EQ(m.m[3][0], 2.5f);

  track.times = {0, 0, 0};
  track.keys = {TrackKeyFromRows(a), TrackKeyFromRows(b), TrackKeyFromRows(b)};
  render.LoadMatrixTrack(track);
  EXPECT_TRUE(render.EvaluateTrack(0, m));
  EXPECT_TRUE(render.EvaluateTrack(500, m));  // all at 0: key 0 holds, no endless wrap
  EXPECT_FLOAT_EQ(m.m[3][0], 0);
  track.times = {0, 500, 500, 900};
  track.keys = {TrackKeyFromRows(a), TrackKeyFromRows(a), TrackKeyFromRows(b), TrackKeyFromRows(b)};
  render.LoadMatrixTrack(track);
  render.EvaluateTrack(0, m);
  EXPECT_TRUE(render.EvaluateTrack(600, m));
  EXPECT_TRUE(std::isfinite(m.m[3][0]));
  EXPECT_FLOAT_EQ(m.m[3][0], 10);
}

// A draw long after the last one skips the laps that passed whole and
// fires each key's phase at most once; the place on the track is the one
// that drawing every millisecond would reach.
TEST(Model3DTrack, WholeLapsAreSkippedAndEachPhaseFiresOnceADraw) {
  const float a[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
  const float b[3][4] = {{1, 0, 0, 10}, {0, 1, 0, 0}, {0, 0, 1, 4}};
  struct TCount {
    std::vector<int> fired;
    static void Hook(void* data, int key) { static_cast<TCount*>(data)->fired.push_back(key); }
  };
  struct {
    std::vector<uint32_t> times;
    int now;
  } cases[] = {
      {{0, 1}, 3600000},                                 // a 1 ms track after an hour
      {{0, 1}, 3600001},         {{0, 300, 700}, 2450},  // three and a half laps
      {{0, 300, 700}, 2100},                             // exactly three laps
      {{100, 300, 700}, 123456},                         // the first key after the start
  };
  for (const auto& c : cases) {
    TModelTrack track;
    track.times = c.times;
    for (size_t i = 0; i < c.times.size(); ++i)
      track.keys.push_back(TrackKeyFromRows(i % 2 ? b : a));
    CRender3D jumping(nullptr, ShadowNone), stepping(nullptr, ShadowNone);
    jumping.LoadMatrixTrack(track);
    stepping.LoadMatrixTrack(track);
    TCount count;
    jumping.SetPhaseHook(TCount::Hook, &count);
    TMatrix4 jumped, stepped;
    jumping.EvaluateTrack(0, jumped);
    ASSERT_TRUE(jumping.EvaluateTrack(c.now, jumped));
    std::vector<int> once = count.fired;
    std::sort(once.begin(), once.end());
    EXPECT_EQ(std::unique(once.begin(), once.end()), once.end()) << c.now;
    EXPECT_LE(count.fired.size(), c.times.size()) << c.now;
    EXPECT_TRUE(jumping.TrackLooped());
    const int lap = int(c.times.back());
    EXPECT_EQ(jumping.TrackStart() % lap, 0) << c.now;
    EXPECT_GT(c.now - jumping.TrackStart(), 0) << c.now;
    EXPECT_LE(c.now - jumping.TrackStart(), lap) << c.now;
    // Drawn every millisecond through the last two laps (started on a lap's
    // boundary) the track meets the same matrix.
    const int from = std::max(0, (c.now / lap - 2) * lap);
    for (int t = from; t <= c.now; ++t) ASSERT_TRUE(stepping.EvaluateTrack(t, stepped));
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(jumped.m[r][k], stepped.m[r][k]) << c.now;
  }
}

TEST(Model3DState, LightsAreMultipliedAndWorldPointsProjected) {
  TScene3DState& state = Scene3DState();
  state = TScene3DState();
  // A camera at the origin looking along +z with a 90-degree view.
  TMatrix4 projection{};
  projection.m[0][0] = 1, projection.m[1][1] = 1, projection.m[2][2] = 1;
  projection.m[3][2] = -1, projection.m[2][3] = 1;
  SetCamera(TMatrix4::Identity(), projection);
  ViewState().logicalWidth = 1920;
  ViewState().logicalHeight = 1200;
  int x = -1, y = -1;
  WorldToScreen(0, 0, 10, x, y);
  EXPECT_EQ(x, 960);
  EXPECT_EQ(y, 600);
  WorldToScreen(5, 5, 0, x, y);  // in the camera plane: w = 0
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  WorldToScreen(10, 0, 10, x, y);  // at the right edge
  EXPECT_EQ(x, 1920);
  state = TScene3DState();
}

TEST(Model3DState, ALightsMultiplierScalesItsColourAndHidingSwitchesItOff) {
  Scene3DState() = TScene3DState();
  DrawList().SetGlEnabled(false);
  CScene scene("\\Lights.scn");
  CSceneNode* node = scene.CreateNode("Lamp", nullptr);
  node->AddObjectOfType(ObjectTypeLight);
  auto* light = static_cast<TPropsLight*>(node->GetObjectProps(ObjectTypeLight));
  ASSERT_NE(light, nullptr);
  light->Diffuse = {100, 50, 200, 255};
  light->DiffuseMult = 2;
  light->x = 3;
  node->Show();
  const TLightSlot& slot = Scene3DState().lights[0];
  EXPECT_EQ(slot.type, LightSlotLight);
  EXPECT_FLOAT_EQ(slot.light.diffuse[0], 200 / 255.0f);
  EXPECT_FLOAT_EQ(slot.light.diffuse[2], 400 / 255.0f);  // above 1 passes as it is
  EXPECT_FLOAT_EQ(slot.light.diffuse[3], 1);
  EXPECT_FLOAT_EQ(slot.light.position[0], 3);
  PushLights();
  EXPECT_TRUE(Scene3DState().glLightOn[0]);
  node->Hide();
  PushLights();  // the next frame
  EXPECT_FALSE(Scene3DState().glLightOn[0]);

  // A fog holds a slot but is never lit; it drives the fog instead.
  CSceneNode* fog = scene.CreateNode("Mist", nullptr);
  fog->AddObjectOfType(ObjectTypeFog);
  static_cast<TPropsFog*>(fog->GetObjectProps(ObjectTypeFog))->Far = 90;
  fog->Show();
  PushLights();
  EXPECT_FALSE(Scene3DState().glLightOn[0]);
  EXPECT_TRUE(Scene3DState().fogEnabled);
  EXPECT_FLOAT_EQ(Scene3DState().fog.end, 90);
  EXPECT_TRUE(SetupFog());
  fog->Hide();
  EXPECT_FALSE(SetupFog());
  scene.Unload();
  Scene3DState() = TScene3DState();
}

TEST(Model3DRender, AFakeShadowDrawsOnlyWhileRealShadowsAreOff) {
  TModelWriteSpec spec = FanSpec(4);
  for (int k = 0; k < 3; ++k) {
    TModelFrame f;
    f.time = 10;
    EndMorphFrame(f.records);
    spec.frames.push_back(f);
  }
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  CResource3D model(-1, bytes.data(), bytes.size());
  DrawList().SetGlEnabled(false);
  const bool saved = EngineValues().realShadows;
  for (bool real : {false, true}) {
    EngineValues().realShadows = real;
    CRender3D fake(&model, ShadowFake);
    for (int i = 0; i < 3; ++i) {
      AdvanceClock(50);
      fake.Draw();
    }
    // Drawing steps the morph frames; a hidden fake shadow never does.
    EXPECT_EQ(fake.CurrentFrame() != 0, !real) << "real shadows " << real;
  }
  EngineValues().realShadows = saved;
}
