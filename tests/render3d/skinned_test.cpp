// Skinned bodies, shadows and outlines headless: weights, layers, clips,
// links, batches; silhouette quads and welding; outline inflation and its
// switch.

#include "render/skinned.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

#include "engine/engine_values.h"
#include "render/draw_list.h"
#include "render/model_resource.h"
#include "render/outline.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "render/shadow.h"
#include "resources/resource_manager.h"
#include "tests/support/test_support.h"
#include "tools/tgmodel/model_writer.h"

namespace {

std::array<float, 12> Translation(float x, float y, float z) {
  return {1, 0, 0, 0, 1, 0, 0, 0, 1, x, y, z};
}

// An animation of `bones` bones, each keyed by translations over `times`.
std::vector<uint8_t> MoveAnim(int bones, std::vector<int32_t> times,
                              std::vector<std::array<float, 12>> keys) {
  std::vector<TSkinAnimBone> b(static_cast<size_t>(bones));
  for (TSkinAnimBone& bone : b) bone.keys = keys;
  return WriteSkinAnimation(times, b);
}

TModelFile ReadAll(const std::vector<uint8_t>& bytes) {
  TModelFile f;
  ReadModelFileMeshes(bytes.data(), bytes.size(), f);
  return f;
}

float At(const std::vector<uint8_t>& v, int vertex, int stride, int field) {
  float f;
  memcpy(&f, v.data() + size_t(vertex * stride + field * 4), 4);
  return f;
}

// A skinned triangle of one kind, all vertices on the given bones/weights.
std::vector<uint8_t> SkinnedTriangle(int kind, std::array<int, 3> bones, std::array<float, 2> w) {
  TModelWriteSpec spec;
  spec.materials.resize(1);
  spec.hasMesh = true;
  spec.meshKind = kind;
  spec.vertexCount = 3;
  const float p[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, n[3] = {0, 0, 1};
  for (const auto& q : p)
    AppendSkinnedVertex(spec.vertices, kind, q, n, 0, 0, bones.data(), 0, w.data());
  spec.indices = {0, 1, 2};
  return WriteModelFile(spec);
}

}  // namespace

TEST(Skinned, WeightsLayersAndClips) {
  CResourceCache cache(50000000);
  DrawList().SetGlEnabled(false);
  // Weight 0.25 on bone 3 (moved x + 4) and 0.75 on bone 7 (moved y + 8).
  std::vector<uint8_t> body = SkinnedTriangle(2, {3, 7, 0}, {0.25f, 0});
  CResourceSkinn skin(-1, body.data(), body.size());
  CRenderSkinn render(&skin);
  std::vector<TSkinAnimBone> bones(8);
  for (auto& b : bones) b.keys = {Translation(0, 0, 0)};
  bones[3].keys = {Translation(4, 0, 0)};
  bones[7].keys = {Translation(0, 8, 0)};
  std::vector<uint8_t> anim = WriteSkinAnimation({0}, bones);
  EXPECT_EQ(render.SetAnimationData(anim.data(), anim.size(), true, 0), 1);
  render.EvaluateBones(0);
  render.SkinAll();
  const TSkinMeshItem& mesh = skin.Item()->meshes[1];
  ASSERT_TRUE(mesh.present);
  EXPECT_FLOAT_EQ(At(mesh.vertices.data, 1, 40, 0), 2.0f);  // 1 + 0.25 x 4
  EXPECT_FLOAT_EQ(At(mesh.vertices.data, 1, 40, 1), 6.0f);  // 0.75 x 8
  EXPECT_FLOAT_EQ(At(mesh.vertices.data, 1, 40, 5), 1.0f);  // the normal stays

  // Layer 1 drives only the first 20 bones over layer 0's 30.
  CRenderSkinn layered(static_cast<CResourceSkinn*>(nullptr));
  std::vector<uint8_t> l0 = MoveAnim(30, {0}, {Translation(1, 0, 0)});
  std::vector<uint8_t> l1 = MoveAnim(20, {0}, {Translation(0, 2, 0)});
  layered.SetAnimationData(l0.data(), l0.size(), true, 0);
  layered.SetAnimationData(l1.data(), l1.size(), true, 1);
  layered.EvaluateBones(0);
  EXPECT_FLOAT_EQ(layered.Bones()[5].m[3][0], 1);
  EXPECT_FLOAT_EQ(layered.Bones()[5].m[3][1], 2);
  EXPECT_FLOAT_EQ(layered.Bones()[25].m[3][0], 1);
  EXPECT_FLOAT_EQ(layered.Bones()[25].m[3][1], 0);
  EXPECT_FLOAT_EQ(layered.Bones()[45].m[3][0], 0);

  // A clip of three keys: looping wraps and keeps its time base; not
  // looping holds the last key and is done.
  std::vector<uint8_t> clip = MoveAnim(
      1, {0, 100, 200}, {Translation(0, 0, 0), Translation(10, 0, 0), Translation(20, 0, 0)});
  for (bool loop : {true, false}) {
    CRenderSkinn r(static_cast<CResourceSkinn*>(nullptr));
    r.SetAnimationData(clip.data(), clip.size(), loop, 0);
    r.EvaluateBones(1000);
    r.EvaluateBones(1050);
    EXPECT_FLOAT_EQ(r.Bones()[0].m[3][0], 5);
    r.EvaluateBones(1250);
    EXPECT_FLOAT_EQ(r.Bones()[0].m[3][0], loop ? 5.0f : 20.0f) << loop;
    EXPECT_EQ(r.LayerStart(0), loop ? 1200 : 1000);
    EXPECT_EQ(r.IsAnimationDone(0, -1), true);  // finished once (the loop passed its end)
  }
  // Equal key times and a zero-length loop never divide or spin.
  std::vector<uint8_t> flat = MoveAnim(1, {0, 0}, {Translation(3, 0, 0), Translation(7, 0, 0)});
  CRenderSkinn f(static_cast<CResourceSkinn*>(nullptr));
  f.SetAnimationData(flat.data(), flat.size(), true, 0);
  f.EvaluateBones(0);
  f.EvaluateBones(500);
  EXPECT_FLOAT_EQ(f.Bones()[0].m[3][0], 3);
}

TEST(Skinned, BadFilesLinksAndBatches) {
  CResourceCache cache(50000000);
  CFatalRecorder fatal;
  // Counts and tables outside the file are refused; the layer stays empty.
  std::vector<uint8_t> good = MoveAnim(2, {0, 10}, {Translation(0, 0, 0), Translation(1, 0, 0)});
  struct {
    int field;
    int32_t value;
  } bad[] = {{1, -1}, {2, -5}, {2, 1 << 28}, {1, 1 << 28}, {5 + 2, 1 << 30}};
  for (const auto& b : bad) {
    std::vector<uint8_t> broken = good;
    memcpy(broken.data() + b.field * 4, &b.value, 4);
    CRenderSkinn r(static_cast<CResourceSkinn*>(nullptr));
    EXPECT_EQ(r.SetAnimationData(broken.data(), broken.size(), true, 0), 0) << b.field;
    EXPECT_FALSE(r.HasAnimation(0));
  }
  // Over 60 bones: the first 60.
  TSkinAnimation many;
  std::vector<uint8_t> big = MoveAnim(70, {0}, {Translation(0, 0, 0)});
  EXPECT_TRUE(ReadSkinAnimation(big.data(), big.size(), many));
  EXPECT_EQ(many.BoneCount(), 60);

  // A bone linked to a later parent is fatal; to an earlier one it follows.
  std::vector<TSkinAnimBone> bones(3);
  bones[0].keys = {Translation(1, 0, 0)};
  bones[1].parent = 0;
  bones[1].local = Translation(0, 2, 0);
  bones[2].parent = 2;
  std::vector<uint8_t> linked = WriteSkinAnimation({0}, bones);
  CRenderSkinn r(static_cast<CResourceSkinn*>(nullptr));
  r.SetAnimationData(linked.data(), linked.size(), true, 0);
  r.EvaluateBones(0);
  EXPECT_FLOAT_EQ(r.Bones()[1].m[3][0], 1);
  EXPECT_FLOAT_EQ(r.Bones()[1].m[3][1], 2);
  ASSERT_EQ(fatal.Messages().size(), 1u);
  EXPECT_EQ(fatal.Messages()[0], "Matrix link defined before!");

  // 67 kind-1 triangles of three new bones each: the 67th would bring the
  // palette to 201 and opens a second batch.
  TModelWriteSpec spec;
  spec.materials.resize(1);
  spec.hasMesh = true;
  spec.meshKind = 1;
  const float n[3] = {0, 0, 1}, w[2] = {0, 0};
  for (int t = 0; t < 67; ++t)
    for (int k = 0; k < 3; ++k) {
      const float p[3] = {float(t), float(k), 0};
      const int bone[3] = {3 * t + k, 0, 0};
      AppendSkinnedVertex(spec.vertices, 1, p, n, 0, 0, bone, 0, w);
      spec.indices.push_back(uint16_t(spec.vertexCount++));
    }
  std::vector<uint8_t> body = WriteModelFile(spec);
  std::unique_ptr<CResourceItemSkinn> item = CResourceSkinn::BuildItem(ReadAll(body));
  const std::vector<TSkinBatch>& batches = item->meshes[0].batches[0];
  ASSERT_EQ(batches.size(), 2u);
  EXPECT_EQ(batches[0].palette.size(), 198u);
  EXPECT_EQ(batches[1].palette.size(), 3u);
  EXPECT_EQ(batches[1].firstIndex, 66 * 3);
  // A vertex bone of 60 or more addresses no bone block.
  CResourceSkinn skin(-1, body.data(), body.size());
  CRenderSkinn drawn(&skin);
  drawn.SkinAll();
  ASSERT_GE(fatal.Messages().size(), 2u);
  EXPECT_EQ(fatal.Messages()[1], "Bad matrix index 60");
}

// Triangles of alternating materials each open a batch and copy their
// three vertices: 21845 of them need 65535 copies, which 16-bit indices
// address; 22000 need 66000, and that mesh is left out with a warning.
TEST(Skinned, CopiesPast16BitIndicesLeaveTheMeshOut) {
  const struct {
    int triangles;
    bool kept;
  } cases[] = {{21845, true}, {22000, false}};
  for (const auto& c : cases) {
    TModelWriteSpec spec;
    spec.materials.resize(2);
    spec.hasMesh = true;
    spec.meshKind = 1;
    const float n[3] = {0, 0, 1}, w[2] = {0, 0};
    const int bone[3] = {0, 0, 0};
    for (int material = 0; material < 2; ++material) {
      const float p[3] = {-1, float(material), 0};
      AppendSkinnedVertex(spec.vertices, 1, p, n, 0, 0, bone, material, w);
      ++spec.vertexCount;
    }
    for (int i = 0; i <= c.triangles; ++i) {
      const float p[3] = {float(i), 0, 1};
      AppendSkinnedVertex(spec.vertices, 1, p, n, 0, 0, bone, 0, w);
      ++spec.vertexCount;
    }
    for (int t = 0; t < c.triangles; ++t)
      for (int v : {t % 2, 2 + t, 3 + t}) spec.indices.push_back(uint16_t(v));
    TestPlatformInstance()->debugLines.clear();
    std::unique_ptr<CResourceItemSkinn> item =
        CResourceSkinn::BuildItem(ReadAll(WriteModelFile(spec)));
    const TSkinMeshItem& mesh = item->meshes[0];
    int warnings = 0;
    for (const std::string& line : TestPlatformInstance()->debugLines)
      warnings += line.find("vertex copies") != std::string::npos;
    EXPECT_EQ(warnings, c.kept ? 0 : 1) << c.triangles;
    ASSERT_EQ(mesh.present, c.kept) << c.triangles;
    if (!c.kept) continue;
    ASSERT_EQ(mesh.vertexCount, 3 * c.triangles);
    // Every index names the copy of the vertex the triangle was made of;
    // a material's triangles come together, each in the file's order.
    const uint16_t* indices = reinterpret_cast<const uint16_t*>(mesh.indices.data.data());
    ASSERT_EQ(mesh.indices.count, 3 * c.triangles);
    std::vector<int> order;
    for (int material = 0; material < 2; ++material)
      for (int t = material; t < c.triangles; t += 2) order.push_back(t);
    int wrong = 0;
    for (int k = 0; k < c.triangles; ++k) {
      float x = 0;
      memcpy(&x, mesh.rest.data() + size_t(indices[3 * k + 2]) * 36, 4);
      wrong += x != float(order[size_t(k)] + 1);
    }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(Skinned, CharactersSharingABodySkinItAtTheirOwnPlaces) {
  CResourceCache cache(50000000);
  DrawList().SetGlEnabled(false);
  std::vector<uint8_t> body = SkinnedTriangle(3, {1, 2, 0}, {0.5f, 0.25f});
  CResourceSkinn skin(-1, body.data(), body.size());
  std::vector<uint8_t> anim = MoveAnim(3, {0}, {Translation(0, 0, 0)});
  CRenderSkinn a(&skin), b(&skin);
  a.SetModelMatrix(TMatrix4::Translate(10, 0, 0));
  b.SetModelMatrix(TMatrix4::Translate(0, 20, 0));
  for (CRenderSkinn* r : {&a, &b}) {
    r->SetAnimationData(anim.data(), anim.size(), true, 0);
    r->EvaluateBones(0);
  }
  const TSkinMeshItem& mesh = skin.Item()->meshes[2];
  // Each draw skins the shared vertices anew, however often either drew.
  for (int round = 0; round < 2; ++round) {
    a.SkinAll();
    EXPECT_FLOAT_EQ(At(mesh.vertices.data, 1, 44, 0), 11.0f) << round;
    EXPECT_FLOAT_EQ(At(mesh.vertices.data, 1, 44, 1), 0.0f) << round;
    b.SkinAll();
    EXPECT_FLOAT_EQ(At(mesh.vertices.data, 1, 44, 0), 1.0f) << round;
    EXPECT_FLOAT_EQ(At(mesh.vertices.data, 2, 44, 1), 21.0f) << round;
  }
}

TEST(Skinned, AMaterialsBatchesAdjoinInTheIndicesAndEveryVertexIsSkinned) {
  CResourceCache cache(50000000);
  DrawList().SetGlEnabled(false);
  // Triangles of materials 0, 1, 0, 1, ...: each change of material closes
  // a batch, so each material has sixty, interleaved in the file's order.
  TModelWriteSpec spec;
  spec.materials.resize(2);
  spec.hasMesh = true;
  spec.meshKind = 2;
  const float n[3] = {0, 0, 1}, w[2] = {0.75f, 0};
  const int triangles = 120;
  for (int t = 0; t < triangles; ++t)
    for (int k = 0; k < 3; ++k) {
      const float p[3] = {float(t), float(k), 0};
      const int bone[3] = {(t * 2 + k) % 50, (t * 3 + k + 1) % 50, 0};
      AppendSkinnedVertex(spec.vertices, 2, p, n, 0, 0, bone, t % 2, w);
      spec.indices.push_back(uint16_t(spec.vertexCount++));
    }
  std::vector<uint8_t> bytes = WriteModelFile(spec);
  CResourceSkinn skin(-1, bytes.data(), bytes.size());
  const TSkinMeshItem& mesh = skin.Item()->meshes[1];
  int next = 0, vertices = 0;
  for (int m = 0; m < 2; ++m) {
    ASSERT_FALSE(mesh.batches[size_t(m)].empty());
    for (const TSkinBatch& batch : mesh.batches[size_t(m)]) {
      EXPECT_EQ(batch.firstIndex, next) << "material " << m;
      next += batch.indexCount;
      vertices += batch.vertexCount;
      const uint16_t* index = reinterpret_cast<const uint16_t*>(mesh.indices.data.data());
      for (int i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; ++i) {
        EXPECT_GE(index[i], batch.firstVertex);
        EXPECT_LT(index[i], batch.firstVertex + batch.vertexCount);
        // The copy's source triangle is of this material: x holds its number.
        EXPECT_EQ(int(At(mesh.rest, index[i], 40, 0)) % 2, m);
      }
    }
  }
  EXPECT_EQ(next, triangles * 3);
  EXPECT_EQ(vertices, mesh.vertexCount);
  // Bone b moves by (b, 100 b, 0): every vertex lands where its two bones
  // put it, 0.75 and 0.25.
  std::vector<TSkinAnimBone> bones(50);
  for (int b = 0; b < 50; ++b) bones[size_t(b)].keys = {Translation(float(b), 100.0f * b, 0)};
  std::vector<uint8_t> anim = WriteSkinAnimation({0}, bones);
  CRenderSkinn render(&skin);
  render.SetAnimationData(anim.data(), anim.size(), true, 0);
  render.EvaluateBones(0);
  render.SkinAll();
  for (int v = 0; v < mesh.vertexCount; ++v) {
    const int t = int(At(mesh.rest, v, 40, 0)), k = int(At(mesh.rest, v, 40, 1));
    const float move = 0.75f * float((t * 2 + k) % 50) + 0.25f * float((t * 3 + k + 1) % 50);
    EXPECT_FLOAT_EQ(At(mesh.vertices.data, v, 40, 0), float(t) + move) << v;
    EXPECT_FLOAT_EQ(At(mesh.vertices.data, v, 40, 1), float(k) + 100 * move) << v;
  }
}

namespace {

// A cube of side 2 centred at (0, 0, 3), four vertices a face (seams), the
// triangles wound outward.
std::vector<uint8_t> Cube() {
  TModelWriteSpec spec;
  spec.hasMesh = true;
  const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
  for (int f = 0; f < 6; ++f) {
    const float s = f % 2 ? -1.0f : 1.0f;
    const int u = axes[f][0], v = axes[f][1], n = axes[f][2];
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const int base = spec.vertexCount;
    for (const auto& c : corners) {
      float p[3], nn[3] = {0, 0, 0};
      p[u] = c[0] * s;
      p[v] = c[1];
      p[n] = s;
      nn[n] = s;
      p[2] += 3;
      AppendPlainVertex(spec.vertices, p[0], p[1], p[2], nn[0], nn[1], nn[2], 0, 0);
      ++spec.vertexCount;
    }
    for (int i : {0, 1, 2, 0, 2, 3}) spec.indices.push_back(uint16_t(base + i));
  }
  return WriteModelFile(spec);
}

}  // namespace

TEST(Shadow, CubeQuadsWeldingAndAPointCaster) {
  DrawList().SetGlEnabled(false);
  TModelFile cube = ReadAll(Cube());
  CResource3D model(-1, Cube().data(), Cube().size());
  CRender3D render(&model, ShadowNone);
  TBoneSource source;
  source.model = &render;
  TScene3DState& state = Scene3DState();
  state.shadowX = 0, state.shadowY = 0, state.shadowZ = 1, state.shadowIsPoint = false;
  // From above: the top and the sides are lit; the four bottom edges make
  // the silhouette. With the all flag every lit-lit edge adds two quads.
  for (bool all : {false, true}) {
    CRenderShadow shadow(source, &cube, nullptr, 0, all);
    EXPECT_EQ(shadow.Resource().vertices.size(), 8u);
    EXPECT_EQ(shadow.Resource().edges.size(), 18u);
    ASSERT_TRUE(shadow.BuildQuads(0));
    EXPECT_EQ(shadow.Quads().count, all ? 6 * (4 + 2 * 13) : 6 * 4) << all;
    // Every quad reaches the floor.
    const float* p = reinterpret_cast<const float*>(shadow.Quads().data.data());
    EXPECT_FLOAT_EQ(p[2 * 3 + 2], 0);
  }
  // Welding: 0.009 apart on every axis merge, 0.01 on one axis does not.
  for (float gap : {0.009f, 0.01f}) {
    TModelWriteSpec pair;
    pair.hasMesh = true;
    const float other = gap < 0.01f ? gap : 0;
    const float points[6][3] = {{0, 0, 0},           {1, 0, 0},  {0, 1, 0},
                                {gap, other, other}, {0, -1, 0}, {1, 0, 0}};
    for (const auto& q : points) AppendPlainVertex(pair.vertices, q[0], q[1], q[2], 0, 0, 1, 0, 0);
    pair.vertexCount = 6;
    pair.indices = {0, 1, 2, 3, 4, 5};
    TModelFile apart = ReadAll(WriteModelFile(pair));
    CRenderShadow shadow(source, &apart, nullptr, 0, false);
    EXPECT_EQ(shadow.Resource().vertices.size(), gap < 0.01f ? 4u : 5u) << gap;
  }
  // A point caster: the light vector follows the model; level with the
  // floor there are no quads.
  state.shadowX = 0, state.shadowY = 0, state.shadowZ = 10, state.shadowIsPoint = true;
  CRenderShadow point(source, &cube, nullptr, 0, false);
  ASSERT_TRUE(point.BuildQuads(0));
  const std::vector<uint8_t> here = point.Quads().data;
  render.SetBaseMatrix(TMatrix4::Translate(3, 0, 0));
  ASSERT_TRUE(point.BuildQuads(0));
  EXPECT_NE(point.Quads().data, here);
  state.shadowZ = 4;  // vertex 0 is at z = 4
  EXPECT_FALSE(point.BuildQuads(0));
  state.shadowIsPoint = false;
}

// Welding through the hash grid gives what comparing every kept vertex
// gives: jittered points around a lattice finer than twice the distance
// (so which vertex a point joins depends on the order), a few far away
// and a few not finite.
TEST(Shadow, GridWeldingMatchesComparingEveryVertex) {
  TModelWriteSpec spec;
  spec.hasMesh = true;
  uint32_t seed = 12345;
  auto jitter = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return (float(seed >> 8) / float(1 << 24) - 0.5f) * 0.024f;
  };
  std::vector<std::array<float, 3>> points;
  for (int i = 0; i < 3000; ++i) {
    const int cell = i % 400;
    points.push_back(
        {float(cell % 20) * 0.015f + jitter(), float(cell / 20) * 0.015f + jitter(), jitter()});
  }
  points[7] = {NAN, 0, 0};
  points[8] = {INFINITY, 0, 0};
  points[9] = {INFINITY, 0, 0};
  points[10] = {3e38f, -3e38f, 1e30f};
  points[11] = {3e38f, -3e38f, 1e30f};
  for (const auto& q : points) AppendPlainVertex(spec.vertices, q[0], q[1], q[2], 0, 0, 1, 0, 0);
  spec.vertexCount = int(points.size());
  for (size_t i = 0; i + 2 < points.size(); i += 3)
    for (size_t k : {i, i + 2, i + 1}) spec.indices.push_back(uint16_t(k));
  const TModelFile file = ReadAll(WriteModelFile(spec));
  // The reference: every index in order against every kept vertex.
  std::vector<std::array<float, 3>> kept;
  std::vector<uint32_t> welded;
  for (uint16_t index : spec.indices) {
    const auto& p = points[index];
    size_t found = kept.size();
    for (size_t i = 0; i < kept.size() && found == kept.size(); ++i)
      if (std::fabs(kept[i][0] - p[0]) < 0.01f && std::fabs(kept[i][1] - p[1]) < 0.01f &&
          std::fabs(kept[i][2] - p[2]) < 0.01f)
        found = i;
    if (found == kept.size()) kept.push_back(p);
    welded.push_back(uint32_t(found));
  }
  ASSERT_LT(kept.size(), points.size() * 3 / 4);  // plenty of welding
  ASSERT_GT(kept.size(), 400u);                   // and order decides

  TBoneSource none;
  CRenderShadow shadow(none, &file, nullptr, 0, false);
  const CResourceShadow& r = shadow.Resource();
  ASSERT_EQ(r.vertices.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(memcmp(r.vertices[i].p, kept[i].data(), 12), 0) << i;
  ASSERT_EQ(r.triangles.size() * 3, welded.size());
  for (size_t i = 0; i < welded.size(); ++i) EXPECT_EQ(r.triangles[i / 3].v[i % 3], welded[i]) << i;

  CResourceOutline outline(&file, 0.1f, nullptr, 0, 0);
  ASSERT_EQ(outline.vertices.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(memcmp(outline.vertices[i].p, kept[i].data(), 12), 0) << i;
  EXPECT_EQ(outline.indices, welded);
}

TEST(Outline, InflationWidthsAndTheSwitch) {
  DrawList().SetGlEnabled(false);
  TModelFile cube = ReadAll(Cube());
  TBoneSource none;
  // Seams do not split the outline; each corner moves 0.1 outward.
  CResourceOutline outline(&cube, 0.1f, nullptr, 0, 0);
  ASSERT_EQ(outline.vertices.size(), 8u);
  EXPECT_EQ(outline.indices.size(), 36u);
  for (const CResourceOutline::TVertex& v : outline.vertices) {
    float d = 0, out = 0;
    for (int c = 0; c < 3; ++c) {
      d += (v.inflated[c] - v.p[c]) * (v.inflated[c] - v.p[c]);
      out += (v.inflated[c] - v.p[c]) * (v.p[c] - (c == 2 ? 3.0f : 0.0f));
    }
    EXPECT_NEAR(std::sqrt(d), 0.1f, 1e-5f);
    EXPECT_GT(out, 0);
  }
  // A vertex shared by a body of 0.2 and a face of 0.1 uses 0.1.
  CResourceOutline both(&cube, 0.2f, &cube, 0.1f, 5);
  EXPECT_EQ(both.vertices.size(), 8u);
  for (const CResourceOutline::TVertex& v : both.vertices) EXPECT_FLOAT_EQ(v.width, 0.1f);

  // Outlines off hide the model's outline; on again shows the same one.
  std::vector<uint8_t> bytes = Cube();
  CResource3D model(-1, bytes.data(), bytes.size());
  const bool saved = EngineValues().outlines;
  EngineValues().outlines = true;
  CRender3D render(&model, ShadowNone);
  render.SetOutlineWidth(0.1f);
  render.Update();
  CRenderOutline* first = render.Outline();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->DepthKey(), render.DepthKey() - 1);
  EngineValues().outlines = false;
  render.Update();
  EXPECT_EQ(render.Outline(), first);
  EXPECT_FALSE(first->Visible());
  EngineValues().outlines = true;
  render.Update();
  EXPECT_TRUE(first->Visible());
  EngineValues().outlines = saved;
}
