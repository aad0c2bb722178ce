/*
 * Builds a jointed figure out of boxes and returns it as named engine files: a skin, one animation
 * file per clip, two faces and a shadow disc. Skin and clips go the long way round: BodySpec and
 * Clips describe them in the engine's axes, WriteFigureGltf turns both into one glTF with a binary
 * buffer, and the caller's tool callback converts that into files in the work folder, which are
 * read back. Faces and shadow come straight from WriteModelFile. Vertices, joint nodes and
 * animation channels all count bones by the same enum, so its order binds them together.
 */
#include "content/demo_figure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "tools/tgmodel/model_writer.h"

namespace {

// Bones of the figure: hips, chest, head, left leg, right leg, left arm,
// right arm; each box hangs on one, the neck blends chest and head.
// In depth-first order, as the skin lists its joints.
enum { Hips, Chest, Head, ArmL, ArmR, LegL, LegR, BoneCount };
const char* const kBoneName[BoneCount] = {"Hips", "Chest", "Head", "ArmL", "ArmR", "LegL", "LegR"};
// Joint positions in the figure's space, z up, each absolute and not relative to its parent;
// WriteFigureGltf subtracts the parent's pivot where it needs an offset.
const float kPivot[BoneCount][3] = {{0, 0, 0.9f},     {0, 0, 1.0f},      {0, 0, 1.47f},
                                    {0.31f, 0, 1.4f}, {-0.31f, 0, 1.4f}, {0.12f, 0, 0.88f},
                                    {-0.12f, 0, 0.88f}};
// -1 marks the root. There must be just one, in first place: the glTF scene lists node 1 and
// reaches the other joints as its descendants.
const int kParent[BoneCount] = {-1, Hips, Chest, Chest, Chest, Hips, Hips};

// `lo` must lie below `hi` on each axis; swapping them on one axis would mirror the box and turn
// its faces inward.
struct TBox {
  float lo[3], hi[3];
};

// A box of four vertices a face, wound outward, through `vertex`.
template <class F>
void Box(const TBox& b, F vertex) {
  // Each row names a face's two in-plane axes and its normal axis in cyclic order, so that u cross
  // v points along +n. Even faces lie on the hi side, odd ones on the lo side.
  const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (int f = 0; f < 6; ++f) {
    const float s = f % 2 ? -1.0f : 1.0f;
    const int u = axes[f][0], v = axes[f][1], n = axes[f][2];
    for (int k = 0; k < 4; ++k) {
      float p[3], normal[3] = {0, 0, 0};
      // Mirroring u on the odd faces reverses their corner order, which keeps the winding outward
      // while the normal flips to -n.
      p[u] = corners[k][0] * s;
      p[v] = corners[k][1];
      p[n] = s;
      normal[n] = s;
      // Maps -1..1 to lo..hi: with lo 0.05 and hi 0.19, 1 gives 0.05 + 2 * 0.5 * 0.14 = 0.19.
      for (int c = 0; c < 3; ++c) p[c] = b.lo[c] + (p[c] + 1) * 0.5f * (b.hi[c] - b.lo[c]);
      vertex(f, k, p, normal);
    }
  }
}

// Two triangles a face, 36 indices a box. Relies on Box delivering its 24 vertices face by face,
// `base` being the first of them; with base 24 the first triangle is 24, 25, 26. Indices are 16
// bits wide, so base + 23 must not pass 65535.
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

TModelWriteSpec BodySpec() {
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
    // Read before Box runs, because the callback raises vertexCount: the first part starts at 0,
    // the second at 24, the third at 48.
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
  // A mesh of its own, since its vertices blend two bones and take a longer record than the rigid
  // boxes. Its indices count from its own first vertex, hence base 0 below.
  neck.kind = 2;
  Box({{-0.06f, -0.06f, 1.43f}, {0.06f, 0.06f, 1.51f}},
      [&](int, int, const float* p, const float* n) {
        const int bones[3] = {Chest, Head, 0};
        // The box has vertices only at z 1.43 and 1.51, so this gives the bottom ones 0.85 chest
        // and the top ones 0.15. The glTF writer gives the head the remainder, 1 - w.
        const float w[2] = {p[2] < 1.47f ? 0.85f : 0.15f, 0};
        AppendSkinnedVertex(neck.vertices, 2, p, n, 0, 0, bones, 1, w);
        ++neck.vertexCount;
      });
  BoxIndices(neck.indices, 0);
  neck.indexCount = int(neck.indices.size());
  spec.extraMeshes.push_back(neck);
  return spec;
}

// The face on the head's front: two eyes and a nose; the talking face adds
// a mouth that opens and closes by its morph frames.
std::vector<uint8_t> Face(bool talking) {
  TModelWriteSpec spec;
  spec.materials = {Colour(0.1f, 0.1f, 0.12f), Colour(0.85f, 0.55f, 0.45f),
                    Colour(0.55f, 0.1f, 0.12f)};
  spec.hasMesh = true;
  // In the same space as the body's head box, whose front is at y = -0.13. The backs at -0.125
  // sink slightly into it, so no gap shows.
  const TBox boxes[4] = {{{0.035f, -0.15f, 1.66f}, {0.075f, -0.125f, 1.7f}},
                         {{-0.075f, -0.15f, 1.66f}, {-0.035f, -0.125f, 1.7f}},
                         {{-0.02f, -0.17f, 1.6f}, {0.02f, -0.125f, 1.65f}},
                         {{-0.05f, -0.145f, 1.55f}, {0.05f, -0.125f, 1.565f}}};
  const int materialOf[4] = {0, 0, 1, 2};
  const int count = talking ? 4 : 3;
  for (int b = 0; b < count; ++b) {
    TModelMaterial& m = spec.materials[size_t(materialOf[b])];
    // Only the first box of a material sets the start, later ones just lengthen the range. That
    // works because boxes sharing a material are neighbours: the two eyes give material 0 the
    // range 0 to 71, the nose starts at 72.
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
      // Only the upper edge moves, from 1.565 to 1.59 at the widest. The first and last frames are
      // equal, so a repeat joins without a jump.
      mouth.hi[2] = open[k];
      Box(mouth, [&](int, int, const float* p, const float* n) {
        sextets.insert(sextets.end(), {p[0], p[1], p[2], n[0], n[1], n[2]});
      });
      // 3 * 24 = 72 is the mouth's first vertex, after two eyes and a nose. Box emits the same
      // vertex order as for the base mesh, which is what makes each sextet land on its own vertex.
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
  // Vertex 0 is the centre, 1 to 16 the rim, an ellipse wider in x than in y.
  AppendPlainVertex(spec.vertices, 0, 0, 0.01f, 0, 0, 1, 0, 0);
  for (int i = 0; i < n; ++i) {
    const float a = 6.2831853f * float(i) / n;
    AppendPlainVertex(spec.vertices, 0.38f * std::cos(a), 0.28f * std::sin(a), 0.01f, 0, 0, 1, 0,
                      0);
  }
  spec.vertexCount = n + 1;
  // The modulo closes the fan: the last triangle, i = 15, is 0, 16, 1. The corners run
  // counter-clockwise seen from above, in keeping with the upward normals.
  for (int i = 0; i < n; ++i)
    for (int k : {0, 1 + i, 1 + (i + 1) % n}) spec.indices.push_back(uint16_t(k));
  m.firstIndex = 0;
  m.indexCount = int(spec.indices.size());
  spec.materials.push_back(m);
  return WriteModelFile(spec);
}

// A pose: each bone's turn about its pivot (about x, about y, or a
// widening in x and y), the hips' lift.
struct TTurn {
  float aboutX = 0, aboutY = 0, widen = 1;
};
// Angles are in radians. A default-made pose is the rest pose, which the clips use as TPose().
struct TPose {
  TTurn turn[BoneCount];
  float lift = 0;
};

// Eight frames make one cycle, so frame 8 matches frame 0. Frame 2 has the sine at 1: the left leg
// turns 0.45, the right -0.45, and each arm swings 0.7 times as far against the leg on its side.
TPose WalkPose(int frame) {
  const float phase = 6.2831853f * float(frame) / 8;
  TPose pose;
  const float swing = 0.45f * std::sin(phase);
  pose.turn[LegL].aboutX = swing;
  pose.turn[LegR].aboutX = -swing;
  pose.turn[ArmL].aboutX = -0.7f * swing;
  pose.turn[ArmR].aboutX = 0.7f * swing;
  pose.turn[Chest].aboutX = -0.05f;
  // The hips are at rest height when the legs pass each other (frame 0) and 0.025 lower when they
  // are spread furthest (frame 2), so the lift is never positive.
  pose.lift = 0.025f * std::fabs(std::cos(phase)) - 0.025f;
  return pose;
}

// `times` and `poses` run in parallel and must be equally long and not empty: the writer takes the
// key count from `times` but writes one value per pose.
struct TClip {
  std::string name;
  std::vector<int32_t> times;  // ms
  std::vector<TPose> poses;
};

std::vector<TClip> Clips() {
  std::vector<TClip> clips;
  TClip walk{"Walk", {}, {}};
  // Nine keys, not eight: the one at 800 ms repeats the first so that the cycle closes.
  for (int k = 0; k <= 8; ++k) {
    walk.times.push_back(100 * k);
    walk.poses.push_back(WalkPose(k));
  }
  clips.push_back(walk);
  TPose lean;
  lean.turn[Chest].aboutX = -0.12f;
  lean.lift = -0.02f;
  // Ends in the walk's first pose, so Walk can follow without a jump.
  clips.push_back({"WalkStart", {0, 150, 300}, {TPose(), lean, WalkPose(0)}});
  // One way to stop for every second walk frame. Each starts in that frame's pose and comes to
  // rest, and the frame number is part of the clip's name and so of its file name.
  for (int frame : {0, 2, 4, 6})
    clips.push_back({"WalkEnd" + std::to_string(frame), {0, 250}, {WalkPose(frame), TPose()}});
  clips.push_back({"Stay", {0, 40}, {TPose(), TPose()}});
  TPose in;
  in.turn[Chest].widen = 1.04f;
  clips.push_back({"Breathe", {0, 1200, 2400}, {TPose(), in, TPose()}});
  TClip wave{"Wave", {0, 400, 700, 1000, 1400}, std::vector<TPose>(5)};
  const float lift[5] = {0, 2.4f, 2.0f, 2.4f, 0};
  for (int k = 0; k < 5; ++k) wave.poses[size_t(k)].turn[ArmR].aboutY = lift[k];
  clips.push_back(wave);
  return clips;
}

// ---- the glTF ----
// The engine's (x, y, z) is glTF's (x, z, y): the swap mirrors, so turns
// change their sense and triangles their corner order.

struct TBin {
  std::vector<uint8_t> bytes;
  // The bodies of two JSON lists that grow in step, one view per accessor, so that `count` serves
  // as the index in both.
  std::string views, accessors;
  int count = 0;
  // Appends an accessor of `n` elements of `type` over the floats or
  // integers in `data`; its index.
  int Add(const void* data, size_t size, int component, int n, const char* type,
          const std::string& extra = "") {
    while (bytes.size() % 4) bytes.push_back(0);
    // Taken after the padding above. glTF wants data aligned to its component size, and the byte
    // and short arrays can end off a multiple of four.
    const size_t offset = bytes.size();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    if (count) views += ",", accessors += ",";
    views += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
             ",\"byteLength\":" + std::to_string(size) + "}";
    accessors += "{\"bufferView\":" + std::to_string(count) +
                 ",\"componentType\":" + std::to_string(component) +
                 ",\"count\":" + std::to_string(n) + ",\"type\":\"" + type + "\"" + extra + "}";
    return count++;
  }
};

// Seven significant digits print 0.9f as 0.9 and not as 0.8999999762.
std::string Num(float f) {
  char text[32];
  snprintf(text, sizeof text, "%.7g", double(f));
  return text;
}

void WriteFigureGltf(const std::string& gltfPath, const std::string& binName,
                     const std::string& binPath) {
  TBin bin;
  // The body's vertices by material as primitives; the neck blends two.
  const TModelWriteSpec body = BodySpec();
  TModelMesh first;
  first.kind = body.meshKind;
  first.vertexCount = body.vertexCount;
  first.vertices = body.vertices;
  first.indices = body.indices;
  std::string primitives;
  for (const TModelMesh& m : {first, body.extraMeshes[0]}) {
    // Record size by mesh kind. As read below, position and normal fill the first 24 bytes, bone
    // numbers start at byte 32, byte 35 is the material, and kind 2 adds a float weight at 36.
    // This must match what AppendSkinnedVertex writes.
    const int stride = m.kind == 1 ? 36 : 40;
    for (int material = 0; material < 3; ++material) {
      std::vector<float> pos, nor, wei;
      std::vector<uint8_t> joi;
      std::vector<uint16_t> idx;
      std::map<int, int> remap;
      for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        // Testing one corner is enough, because all vertices of a box carry the same material.
        if (m.vertices[size_t(m.indices[t]) * size_t(stride) + 35] != material) continue;
        for (int k : {0, 2, 1}) {
          const int v = m.indices[t + size_t(k)];
          if (!remap.count(v)) {
            // Vertices are renumbered densely in order of first use, so each primitive holds only
            // its own. This must be read before the position is appended.
            remap[v] = int(pos.size() / 3);
            const uint8_t* src = m.vertices.data() + size_t(v) * size_t(stride);
            float f[6];
            memcpy(f, src, 24);
            pos.insert(pos.end(), {f[0], f[2], f[1]});
            nor.insert(nor.end(), {f[3], f[5], f[4]});
            float w0 = 1;
            if (m.kind == 2) memcpy(&w0, src + 36, 4);
            joi.insert(joi.end(), {src[32], uint8_t(m.kind == 2 ? src[33] : 0), 0, 0});
            wei.insert(wei.end(), {w0, m.kind == 2 ? 1 - w0 : 0, 0, 0});
          }
          idx.push_back(uint16_t(remap[v]));
        }
      }
      // The neck uses material 1 only, so its other two passes end here; no empty accessors are
      // written.
      if (idx.empty()) continue;
      const int n = int(pos.size() / 3);
      float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
      for (int v = 0; v < n; ++v)
        for (int c = 0; c < 3; ++c)
          lo[c] = std::min(lo[c], pos[size_t(v * 3 + c)]),
          hi[c] = std::max(hi[c], pos[size_t(v * 3 + c)]);
      const std::string bounds = ",\"min\":[" + Num(lo[0]) + "," + Num(lo[1]) + "," + Num(lo[2]) +
                                 "],\"max\":[" + Num(hi[0]) + "," + Num(hi[1]) + "," + Num(hi[2]) +
                                 "]";
      const int p = bin.Add(pos.data(), pos.size() * 4, 5126, n, "VEC3", bounds);
      const int q = bin.Add(nor.data(), nor.size() * 4, 5126, n, "VEC3");
      const int j = bin.Add(joi.data(), joi.size(), 5121, n, "VEC4");
      const int w = bin.Add(wei.data(), wei.size() * 4, 5126, n, "VEC4");
      const int i = bin.Add(idx.data(), idx.size() * 2, 5123, int(idx.size()), "SCALAR");
      if (!primitives.empty()) primitives += ",";
      primitives += "{\"attributes\":{\"POSITION\":" + std::to_string(p) +
                    ",\"NORMAL\":" + std::to_string(q) + ",\"JOINTS_0\":" + std::to_string(j) +
                    ",\"WEIGHTS_0\":" + std::to_string(w) + "},\"indices\":" + std::to_string(i) +
                    ",\"material\":" + std::to_string(material) + "}";
    }
  }
  // Joints: rest translations from the pivots; the inverse binds undo them.
  std::vector<float> ibm;
  for (int b = 0; b < BoneCount; ++b) {
    const float* p = kPivot[b];
    // Column by column, as glTF stores matrices, so the translation comes last. The pivots are
    // absolute and no joint is turned at rest, so negating the pivot is the whole inverse: the
    // head gets (0, -1.47, 0).
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -p[0], -p[2], -p[1], 1};
    ibm.insert(ibm.end(), m, m + 16);
  }
  const int inverseBinds = bin.Add(ibm.data(), ibm.size() * 4, 5126, BoneCount, "MAT4");
  std::string nodes = "{\"name\":\"Body\",\"mesh\":0,\"skin\":0}";
  auto rest = [](int b) {
    const float* p = kPivot[b];
    const float* q = kParent[b] < 0 ? nullptr : kPivot[kParent[b]];
    // Offset from the parent with y and z swapped: the head gets 1.47 - 1.0 = 0.47 upwards, the
    // hips keep their full 0.9.
    return std::array<float, 3>{p[0] - (q ? q[0] : 0), p[2] - (q ? q[2] : 0),
                                p[1] - (q ? q[1] : 0)};
  };
  for (int b = 0; b < BoneCount; ++b) {
    const std::array<float, 3> t = rest(b);
    std::string children;
    for (int c = 0; c < BoneCount; ++c)
      if (kParent[c] == b) children += (children.empty() ? "" : ",") + std::to_string(c + 1);
    // Node 0 is the mesh, so bone b is node b + 1 wherever a node is named; the hips list the
    // children 2, 6, 7.
    nodes += ",{\"name\":\"" + std::string(kBoneName[b]) + "\",\"translation\":[" + Num(t[0]) +
             "," + Num(t[1]) + "," + Num(t[2]) + "]" +
             (children.empty() ? "" : ",\"children\":[" + children + "]") + "}";
  }
  std::string joints;
  for (int b = 0; b < BoneCount; ++b) joints += (b ? "," : "") + std::to_string(b + 1);
  // Clips: every joint's rotation, the hips' translation, the chest's scale.
  std::string animations;
  for (const TClip& clip : Clips()) {
    std::vector<float> seconds;
    for (int32_t t : clip.times) seconds.push_back(float(t) / 1000);
    const int k = int(seconds.size());
    const std::string range =
        ",\"min\":[" + Num(seconds.front()) + "],\"max\":[" + Num(seconds.back()) + "]";
    const int input = bin.Add(seconds.data(), seconds.size() * 4, 5126, k, "SCALAR", range);
    std::string samplers, channels;
    int sampler = 0;
    // Adds one sampler and its channel, both sharing the clip's `input` times. `values` must hold
    // exactly `k` elements of `type`. The counter goes up only in the channel text, after both
    // parts have used it.
    auto channel = [&](std::vector<float> values, int node, const char* path, const char* type) {
      const int out = bin.Add(values.data(), values.size() * 4, 5126, k, type);
      if (sampler) samplers += ",", channels += ",";
      samplers += "{\"input\":" + std::to_string(input) + ",\"output\":" + std::to_string(out) +
                  ",\"interpolation\":\"LINEAR\"}";
      channels += "{\"sampler\":" + std::to_string(sampler++) +
                  ",\"target\":{\"node\":" + std::to_string(node) + ",\"path\":\"" + path + "\"}}";
    };
    for (int b = 0; b < BoneCount; ++b) {
      std::vector<float> rotation, scale;
      for (const TPose& pose : clip.poses) {
        const TTurn& turn = pose.turn[b];
        // About engine x: about glTF x the other way; about engine y:
        // about glTF z the other way.
        const float hx = -turn.aboutX / 2, hz = -turn.aboutY / 2;
        // A quaternion takes half the angle: a leg turned 0.45 gives hx = -0.225. A turn of 0
        // gives (0, 0, 0, 1), no rotation.
        const float qx[4] = {std::sin(hx), 0, 0, std::cos(hx)};
        const float qz[4] = {0, 0, std::sin(hz), std::cos(hz)};
        // Only one of them turns in these clips.
        const float* q = turn.aboutY != 0 ? qz : qx;
        rotation.insert(rotation.end(), q, q + 4);
        // Engine x and y are glTF x and z, so the height, glTF y, stays at 1.
        scale.insert(scale.end(), {turn.widen, 1.0f, turn.widen});
      }
      channel(rotation, b + 1, "rotation", "VEC4");
      if (b == Chest) channel(scale, b + 1, "scale", "VEC3");
      if (b == Hips) {
        std::vector<float> translation;
        const std::array<float, 3> t = rest(b);
        // An animated translation replaces the node's own, so the rest offset is added in; a lift
        // of -0.025 gives a height of 0.875.
        for (const TPose& pose : clip.poses)
          translation.insert(translation.end(), {t[0], t[1] + pose.lift, t[2]});
        channel(translation, b + 1, "translation", "VEC3");
      }
    }
    if (!animations.empty()) animations += ",";
    animations += "{\"name\":\"" + clip.name + "\",\"samplers\":[" + samplers + "],\"channels\":[" +
                  channels + "]}";
  }
  std::string materials;
  // The same colours in the same order as in BodySpec, whose materials are not read here.
  // Primitives refer to them by number, so both lists must change together.
  for (const char* colour : {"0.25,0.4,0.75,1", "0.95,0.75,0.6,1", "0.25,0.22,0.2,1"})
    materials += std::string(materials.empty() ? "" : ",") +
                 "{\"pbrMetallicRoughness\":{\"baseColorFactor\":[" + colour + "]}}";
  // Put together last, because the buffer's length and the view and accessor lists are complete
  // only after the final Add.
  std::string json =
      "{\"asset\":{\"version\":\"2.0\"},\"scene\":0,\"scenes\":[{\"nodes\":[0,1]}],"
      "\"nodes\":[" +
      nodes + "],\"meshes\":[{\"primitives\":[" + primitives + "]}],\"skins\":[{\"joints\":[" +
      joints + "],\"inverseBindMatrices\":" + std::to_string(inverseBinds) + "}],\"materials\":[" +
      materials + "],\"animations\":[" + animations + "],\"buffers\":[{\"uri\":\"" + binName +
      "\",\"byteLength\":" + std::to_string(bin.bytes.size()) + "}],\"bufferViews\":[" + bin.views +
      "],\"accessors\":[" + bin.accessors + "]}";
  // Both streams are temporaries that close at the end of their statement, so the files are
  // complete before the tool reads them.
  std::ofstream(gltfPath) << json;
  std::ofstream(binPath, std::ios::binary)
      .write(reinterpret_cast<const char*>(bin.bytes.data()), std::streamsize(bin.bytes.size()));
}

// A file that cannot be opened gives an empty vector, with no error raised.
std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

std::vector<TDemoFile> DemoFigureFiles(const std::string& folder, const std::string& work,
                                       const std::function<void(const std::string&)>& tgmodel) {
  std::vector<TDemoFile> files;
  auto add = [&](const std::string& name, int type, std::vector<uint8_t> bytes) {
    // `folder` is put before the name as it stands, so it must bring its own separator, unlike
    // `work`.
    files.push_back({folder + name, type, std::move(bytes)});
  };
  // The body and its clips go through glTF and the model tool.
  const std::string gltf = work + "/Figure.gltf";
  WriteFigureGltf(gltf, "Figure.bin", work + "/Figure.bin");
  // The callback must have finished writing its output when it returns, since the file is read on
  // the next line.
  tgmodel("skin '" + work + "/Figure.skn' '" + gltf + "'");
  add("Figure.skn", 7, ReadAll(work + "/Figure.skn"));
  for (const TClip& clip : Clips()) {
    const std::string out = work + "/Figure" + clip.name + ".ani";
    // Walk keys are its frames (100 ms each), which the step lengths count.
    const char* fps = clip.name == "Walk" ? "10" : "25";
    // The clip's name selects the glTF animation and names the file. At 10 frames a second the
    // walk's 800 ms fall on frames 0 to 8, exactly its keys.
    tgmodel("anim '" + out + "' '" + gltf + "' --clip " + clip.name + " --fps " + fps);
    add("Figure" + clip.name + ".ani", 0, ReadAll(out));
  }
  add("FigureFace.3d", 6, Face(false));
  add("FigureTalk.3d", 6, Face(true));
  add("FigureShadow.3d", 6, FakeShadow());
  return files;
}
