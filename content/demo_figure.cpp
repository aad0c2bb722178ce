#include "content/demo_figure.h"

#include <cmath>

#include "render/matrix4.h"
#include "tools/tgmodel/model_writer.h"

namespace {

// Bones of the figure: hips, chest, head, left leg, right leg, left arm,
// right arm; each box hangs on one, the neck blends chest and head.
enum { Hips, Chest, Head, LegL, LegR, ArmL, ArmR, BoneCount };
const float kPivot[BoneCount][3] = {{0, 0, 0.9f},      {0, 0, 1.0f},       {0, 0, 1.47f},
                                    {0.12f, 0, 0.88f}, {-0.12f, 0, 0.88f}, {0.31f, 0, 1.4f},
                                    {-0.31f, 0, 1.4f}};
const int kParent[BoneCount] = {-1, Hips, Chest, Hips, Hips, Chest, Chest};

struct TBox {
  float lo[3], hi[3];
};

// A box of four vertices a face, wound outward, through `vertex`.
template <class F>
void Box(const TBox& b, F vertex) {
  const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int f = 0; f < 6; ++f) {
    const float s = f % 2 ? -1.0f : 1.0f;
    const int u = axes[f][0], v = axes[f][1], n = axes[f][2];
    for (int k = 0; k < 4; ++k) {
      float p[3], normal[3] = {0, 0, 0};
      p[u] = corners[k][0] * s;
      p[v] = corners[k][1];
      p[n] = s;
      normal[n] = s;
      for (int c = 0; c < 3; ++c) p[c] = b.lo[c] + (p[c] + 1) * 0.5f * (b.hi[c] - b.lo[c]);
      vertex(f, k, p, normal);
    }
  }
}

void BoxIndices(std::vector<uint16_t>& indices, int base) {
  for (int f = 0; f < 6; ++f)
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(uint16_t(base + f * 4 + i));
}

TModelMaterial Colour(float r, float g, float b) {
  TModelMaterial m;
  m.diffuse[0] = r, m.diffuse[1] = g, m.diffuse[2] = b;
  m.specular[0] = m.specular[1] = m.specular[2] = 0.15f;
  m.shininess = 10;
  return m;
}

std::vector<uint8_t> Body() {
  TModelWriteSpec spec;
  spec.materials = {Colour(0.25f, 0.4f, 0.75f), Colour(0.95f, 0.75f, 0.6f),
                    Colour(0.25f, 0.22f, 0.2f)};
  spec.hasMesh = true;
  spec.meshKind = 1;
  struct {
    TBox box;
    int bone, material;
  } parts[] = {
      {{{-0.2f, -0.12f, 0.84f}, {0.2f, 0.12f, 1.0f}}, Hips, 2},
      {{{-0.25f, -0.14f, 1.0f}, {0.25f, 0.14f, 1.44f}}, Chest, 0},
      {{{-0.13f, -0.13f, 1.5f}, {0.13f, 0.13f, 1.78f}}, Head, 1},
      {{{0.05f, -0.07f, 0.0f}, {0.19f, 0.07f, 0.84f}}, LegL, 2},
      {{{-0.19f, -0.07f, 0.0f}, {-0.05f, 0.07f, 0.84f}}, LegR, 2},
      {{{0.26f, -0.06f, 0.76f}, {0.36f, 0.06f, 1.42f}}, ArmL, 0},
      {{{-0.36f, -0.06f, 0.76f}, {-0.26f, 0.06f, 1.42f}}, ArmR, 0},
  };
  const float none[2] = {0, 0};
  for (const auto& part : parts) {
    const int base = spec.vertexCount;
    const int bones[3] = {part.bone, 0, 0};
    Box(part.box, [&](int, int, const float* p, const float* n) {
      AppendSkinnedVertex(spec.vertices, 1, p, n, 0, 0, bones, part.material, none);
      ++spec.vertexCount;
    });
    BoxIndices(spec.indices, base);
  }
  // The neck: its lower half follows the chest, its upper half the head.
  TModelMesh neck;
  neck.kind = 2;
  Box({{-0.06f, -0.06f, 1.43f}, {0.06f, 0.06f, 1.51f}},
      [&](int, int, const float* p, const float* n) {
        const int bones[3] = {Chest, Head, 0};
        const float w[2] = {p[2] < 1.47f ? 0.85f : 0.15f, 0};
        AppendSkinnedVertex(neck.vertices, 2, p, n, 0, 0, bones, 1, w);
        ++neck.vertexCount;
      });
  BoxIndices(neck.indices, 0);
  neck.indexCount = int(neck.indices.size());
  spec.extraMeshes.push_back(neck);
  return WriteModelFile(spec);
}

// The face on the head's front: two eyes and a nose; the talking face adds
// a mouth that opens and closes by its morph frames.
std::vector<uint8_t> Face(bool talking) {
  TModelWriteSpec spec;
  spec.materials = {Colour(0.1f, 0.1f, 0.12f), Colour(0.85f, 0.55f, 0.45f),
                    Colour(0.55f, 0.1f, 0.12f)};
  spec.hasMesh = true;
  const TBox boxes[4] = {{{0.035f, -0.15f, 1.66f}, {0.075f, -0.125f, 1.7f}},
                         {{-0.075f, -0.15f, 1.66f}, {-0.035f, -0.125f, 1.7f}},
                         {{-0.02f, -0.17f, 1.6f}, {0.02f, -0.125f, 1.65f}},
                         {{-0.05f, -0.145f, 1.55f}, {0.05f, -0.125f, 1.565f}}};
  const int materialOf[4] = {0, 0, 1, 2};
  const int count = talking ? 4 : 3;
  for (int b = 0; b < count; ++b) {
    TModelMaterial& m = spec.materials[size_t(materialOf[b])];
    if (m.firstIndex < 0) m.firstIndex = int(spec.indices.size());
    Box(boxes[b], [&](int, int, const float* p, const float* n) {
      AppendPlainVertex(spec.vertices, p[0], p[1], p[2], n[0], n[1], n[2], 0, 0);
      ++spec.vertexCount;
    });
    BoxIndices(spec.indices, b * 24);
    m.indexCount += 36;
  }
  if (talking) {
    // Frames: closed, open, half, closed; the mouth's 24 vertices come last.
    const float open[4] = {1.565f, 1.59f, 1.578f, 1.565f};
    for (int k = 0; k < 4; ++k) {
      TModelFrame frame;
      frame.time = 110 * (k + 1);
      std::vector<float> sextets;
      TBox mouth = boxes[3];
      mouth.hi[2] = open[k];
      Box(mouth, [&](int, int, const float* p, const float* n) {
        sextets.insert(sextets.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
      });
      AppendMorphRecord(frame.records, uint16_t(3 * 24), sextets);
      EndMorphFrame(frame.records);
      spec.frames.push_back(frame);
    }
  }
  return WriteModelFile(spec);
}

// A flat dark disc a little above the floor: the shadow while real shadows
// are off.
std::vector<uint8_t> FakeShadow() {
  TModelWriteSpec spec;
  TModelMaterial m = Colour(0.12f, 0.12f, 0.14f);
  m.specular[0] = m.specular[1] = m.specular[2] = 0;
  spec.hasMesh = true;
  const int n = 16;
  AppendPlainVertex(spec.vertices, 0, 0, 0.01f, 0, 0, 1, 0, 0);
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * float(i) / n;
    AppendPlainVertex(spec.vertices, 0.38f * std::cos(a), 0.28f * std::sin(a), 0.01f, 0, 0, 1, 0,
                      0);
  }
  spec.vertexCount = n + 1;
  for (int i = 0; i < n; ++i)
    for (int k : {0, 1 + i, 1 + (i + 1) % n}) spec.indices.push_back(uint16_t(k));
  m.firstIndex = 0;
  m.indexCount = int(spec.indices.size());
  spec.materials.push_back(m);
  return WriteModelFile(spec);
}

TMatrix4 RotateX(float a) {
  TMatrix4 m = TMatrix4::Identity();
  m.m[1][1] = std::cos(a), m.m[1][2] = std::sin(a);
  m.m[2][1] = -std::sin(a), m.m[2][2] = std::cos(a);
  return m;
}

TMatrix4 RotateY(float a) {
  TMatrix4 m = TMatrix4::Identity();
  m.m[0][0] = std::cos(a), m.m[2][0] = std::sin(a);
  m.m[0][2] = -std::sin(a), m.m[2][2] = std::cos(a);
  return m;
}

// A pose: each bone's local turn about its pivot, the hips' lift.
struct TPose {
  TMatrix4 turn[BoneCount];
  float lift = 0;
  TPose() {
    for (TMatrix4& t : turn) t = TMatrix4::Identity();
  }
};

// The skinning matrices of a pose: each bone's turn about its pivot, then
// its parent's, in rest-pose space.
void PoseKeys(const TPose& pose, std::vector<TSkinAnimBone>& bones) {
  TMatrix4 global[BoneCount];
  for (int b = 0; b < BoneCount; ++b) {
    const float* p = kPivot[b];
    TMatrix4 local = TMatrix4::Translate(-p[0], -p[1], -p[2])
                         .Then(pose.turn[b])
                         .Then(TMatrix4::Translate(p[0], p[1], p[2]));
    if (b == Hips) local = local.Then(TMatrix4::Translate(0, 0, pose.lift));
    global[b] = kParent[b] < 0 ? local : local.Then(global[kParent[b]]);
    std::array<float, 12> key;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) key[size_t(r * 3 + c)] = global[b].m[r][c];
    bones[size_t(b)].keys.push_back(key);
  }
}

TPose WalkPose(int frame) {
  const float phase = 6.2831853f * float(frame) / 8;
  TPose pose;
  const float swing = 0.45f * std::sin(phase);
  pose.turn[LegL] = RotateX(swing);
  pose.turn[LegR] = RotateX(-swing);
  pose.turn[ArmL] = RotateX(-0.7f * swing);
  pose.turn[ArmR] = RotateX(0.7f * swing);
  pose.turn[Chest] = RotateX(-0.05f);
  pose.lift = 0.025f * std::fabs(std::cos(phase)) - 0.025f;
  return pose;
}

std::vector<uint8_t> Animation(const std::vector<int32_t>& times, const std::vector<TPose>& poses,
                               int boneCount = BoneCount) {
  std::vector<TSkinAnimBone> bones(BoneCount);
  for (const TPose& pose : poses) PoseKeys(pose, bones);
  bones.resize(size_t(boneCount));
  return WriteSkinAnimation(times, bones);
}

}  // namespace

std::vector<TDemoFile> DemoFigureFiles(const std::string& folder) {
  std::vector<TDemoFile> files;
  auto add = [&](const char* name, int type, std::vector<uint8_t> bytes) {
    files.push_back({folder + name, type, std::move(bytes)});
  };
  add("Figure.skn", 7, Body());
  add("FigureFace.3d", 6, Face(false));
  add("FigureTalk.3d", 6, Face(true));
  add("FigureShadow.3d", 6, FakeShadow());
  // Walk: eight frames of 100 ms and the closing key.
  std::vector<int32_t> walkTimes;
  std::vector<TPose> walk;
  for (int k = 0; k <= 8; ++k) {
    walkTimes.push_back(100 * k);
    walk.push_back(WalkPose(k));
  }
  add("FigureWalk.ani", 0, Animation(walkTimes, walk));
  TPose lean;
  lean.turn[Chest] = RotateX(-0.12f);
  lean.lift = -0.02f;
  add("FigureWalkStart.ani", 0, Animation({0, 150, 300}, {TPose(), lean, WalkPose(0)}));
  for (int frame : {0, 2, 4, 6})
    add(("FigureWalkEnd" + std::to_string(frame) + ".ani").c_str(), 0,
        Animation({0, 250}, {WalkPose(frame), TPose()}));
  add("FigureStay.ani", 0, Animation({0}, {TPose()}));
  // Breathing widens the chest a little, on the first two bones only.
  TPose in;
  in.turn[Chest] = TMatrix4::Scale(1.04f, 1.04f, 1.0f);
  add("FigureBreathe.ani", 0, Animation({0, 1200, 2400}, {TPose(), in, TPose()}, 2));
  // The idle gesture: the right arm waves.
  std::vector<TPose> wave(5);
  const float lift[5] = {0, 2.4f, 2.0f, 2.4f, 0};
  for (int k = 0; k < 5; ++k) wave[size_t(k)].turn[ArmR] = RotateY(lift[k]);
  add("FigureWave.ani", 0, Animation({0, 400, 700, 1000, 1400}, wave));
  return files;
}
