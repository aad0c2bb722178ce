/*
 * Builds stencil shadow volumes on the CPU and draws them. When a caster is created, its model
 * triangles are welded into shared vertices and each edge records the faces that meet there. Every
 * frame BuildQuads moves the vertices by the current bones, marks the faces turned to the light
 * and stretches the outline edges down to the floor, and Draw counts those quads in the stencil
 * buffer without touching colour or depth. DrawShadowOverlay only reads the counts, so it has to
 * run after the casters have drawn.
 */
#include "render/shadow.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/engine_clock.h"
#include "engine/event_queue.h"
#include "render/draw_list.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "render/skinned.h"
#include "resources/resource_manager.h"

#ifndef GL_INCR_WRAP
// Some platforms' gl.h lacks the wrapping stencil operations, so the tokens are supplied when
// missing.
#define GL_INCR_WRAP 0x8507
#define GL_DECR_WRAP 0x8508
#endif

// A body takes precedence when both pointers are set. With neither, `bones` is left as it was and
// only the result tells the caller not to use it.
bool TBoneSource::Get(int now, std::vector<TMatrix4>& bones) const {
  if (body) {
    bones.assign(body->Bones(), body->Bones() + kMaxBones);
    return true;
  }
  if (model) {
    bones.resize(1);
    return model->EvaluateTrack(now, bones[0]);
  }
  return false;
}

namespace {

// Copied instead of cast, because the vertex bytes need not be aligned for a float.
float ReadFloat(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// The bone a shadow vertex follows: the only one, the heavier of two (the
// first from 0.5), the heaviest of three; plain vertices the default bone.
int ShadowBone(const uint8_t* v, int kind, int defaultBone) {
  switch (kind) {
    case 1:
      return v[32];
    case 2:
      return ReadFloat(v + 36) >= 0.5f ? v[32] : v[33];
    case 3: {
      // The third weight is not stored but is what the other two leave of 1: weights 0.3 and 0.3
      // leave 0.4, so the third bone wins. A tie goes to the earlier bone.
      const float w0 = ReadFloat(v + 36), w1 = ReadFloat(v + 40), w2 = 1 - w0 - w1;
      if (w0 >= w1 && w0 >= w2) return v[32];
      return w1 >= w2 ? v[33] : v[34];
    }
    default:
      return defaultBone;
  }
}

// A model file's bytes read with all its meshes; invalid when missing.
TModelFile ReadArchiveModel(int fileId) {
  TModelFile file;
  if (fileId < 0 || !HasResourceManager()) return file;
  int size = 0;
  std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(fileId, &size);
  // The outcome is not tested here; CResourceShadow::Add skips a file that is not valid.
  if (bytes) ReadModelFileMeshes(bytes.get(), size_t(size), file);
  return file;
}

}  // namespace

// Both files go through the same weld grid and open-edge map, so where the face meets the body at
// equal positions they share vertices, and their border edges can pair up instead of staying open.
CResourceShadow::CResourceShadow(const TModelFile* body, const TModelFile* face, int defaultBone) {
  if (body) Add(*body, defaultBone);
  if (face) Add(*face, defaultBone);
}

// Returns the index of the vertex at this position, adding it if new. The grid and `vertices` grow
// together, so a grid index is also a vertex index. A position already present keeps the bone of
// its first use, even when `bone` differs.
uint32_t CResourceShadow::Weld(const float p[3], int bone) {
  const int64_t found = weld_.Find(p);
  if (found >= 0) return uint32_t(found);
  weld_.Add(p);
  vertices.push_back({{p[0], p[1], p[2]}, bone, {p[0], p[1], p[2]}});
  return uint32_t(vertices.size() - 1);
}

void CResourceShadow::AddEdge(uint32_t a, uint32_t b, uint32_t face) {
  // The first edge over these two vertices still without a second face.
  const uint64_t key = (uint64_t(std::min(a, b)) << 32) | std::max(a, b);
  // The key ignores direction: (3, 7) and (7, 3) both give 3 in the high half and 7 in the low
  // half.
  auto open = openEdges_.find(key);
  if (open != openEdges_.end()) {
    TEdge& e = edges[open->second];
    e.second = face;
    // Neighbours with consistent winding run their common edge in opposite directions: (3, 7) in
    // one face and (7, 3) in the next sets this to true.
    e.reversed = e.a == b;
    // An edge holds two faces at most. Once paired it leaves the map, so a third face over the
    // same vertices starts a new edge.
    openEdges_.erase(open);
    return;
  }
  openEdges_.emplace(key, uint32_t(edges.size()));
  edges.push_back({a, b, face, kNoFace, false});
}

void CResourceShadow::Add(const TModelFile& file, int defaultBone) {
  if (!file.valid) return;
  const std::vector<TModelMesh>& meshes =
      file.meshes.empty() && file.mesh.present ? std::vector<TModelMesh>{file.mesh} : file.meshes;
  for (const TModelMesh& m : meshes) {
    const int stride = ModelVertexSize(m.kind);
    // Written as t + 2 < size so that an empty list does not wrap below zero and an incomplete
    // last triangle is dropped: 7 indices give 2 triangles.
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      TTriangle tri{{0, 0, 0}, false};
      for (int k = 0; k < 3; ++k) {
        const uint8_t* v = m.vertices.data() + size_t(m.indices[t + size_t(k)]) * size_t(stride);
        float p[3];
        // The position is the first 12 bytes of a vertex whatever its kind; only the stride
        // differs.
        memcpy(p, v, 12);
        tri.v[k] = Weld(p, ShadowBone(v, m.kind, defaultBone));
      }
      const uint32_t face = uint32_t(triangles.size());
      triangles.push_back(tri);
      AddEdge(tri.v[0], tri.v[1], face);
      AddEdge(tri.v[1], tri.v[2], face);
      AddEdge(tri.v[2], tri.v[0], face);
    }
  }
}

CRenderShadow::CRenderShadow(TBoneSource source, int bodyFileId, int faceFileId, int defaultBone,
                             bool all)
    : CRenderBase(RendererShadow, kPassShadow, 0, 0), source_(source), all_(all) {
  TModelFile body = ReadArchiveModel(bodyFileId), face = ReadArchiveModel(faceFileId);
  resource_ =
      std::make_unique<CResourceShadow>(&body, faceFileId >= 0 ? &face : nullptr, defaultBone);
  // The upper limit in vertices: a quad takes 6, and with `all_` an edge can give two quads. 100
  // edges allow 600 or 1200 vertices.
  capacity_ = resource_->edges.size() * (all_ ? 12 : 6);
}

CRenderShadow::CRenderShadow(TBoneSource source, const TModelFile* body, const TModelFile* face,
                             int defaultBone, bool all)
    : CRenderBase(RendererShadow, kPassShadow, 0, 0), source_(source), all_(all) {
  resource_ = std::make_unique<CResourceShadow>(body, face, defaultBone);
  capacity_ = resource_->edges.size() * (all_ ? 12 : 6);
}

// Starts from an empty buffer, so an early false leaves no quads of the previous frame behind.
// False also results when no edge produced a quad.
bool CRenderShadow::BuildQuads(int now) {
  buffer_.kind = VertexPosition;
  buffer_.count = 0;
  buffer_.data.clear();
  positions_.clear();
  CResourceShadow& r = *resource_;
  if (r.vertices.empty() || !source_.Get(now, bones_) || bones_.empty()) return false;
  for (CResourceShadow::TVertex& v : r.vertices) {
    // A bone index beyond the supplied matrices uses matrix 0. A plain model supplies just one, so
    // all its vertices follow it.
    const int bone = v.bone >= 0 && v.bone < int(bones_.size()) ? v.bone : 0;
    const float(*m)[4] = bones_[size_t(bone)].m;
    for (int c = 0; c < 3; ++c)
      v.t[c] = v.p[0] * m[0][c] + v.p[1] * m[1][c] + v.p[2] * m[2][c] + m[3][c];
  }
  const TScene3DState& state = Scene3DState();
  float L[3] = {state.shadowX, state.shadowY, state.shadowZ};
  // For a point light the stored values are its position, and L becomes the vector from the
  // caster's first vertex to the light. The whole caster then uses this one direction: a light at
  // (0, 0, 500) and a first vertex at (0, 0, 100) give (0, 0, 400).
  if (state.shadowIsPoint)
    for (int c = 0; c < 3; ++c) L[c] -= r.vertices[0].t[c];
  // A light level with the floor projects nowhere.
  if (std::fabs(L[2]) < 1e-6f) return false;
  for (CResourceShadow::TTriangle& t : r.triangles) {
    const float* p0 = r.vertices[t.v[0]].t;
    const float* p1 = r.vertices[t.v[1]].t;
    const float* p2 = r.vertices[t.v[2]].t;
    const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const float b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    // The cross product of two successive sides, left unnormalised because only the sign of its
    // dot product with L matters. A face exactly edge-on counts as lit.
    const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                        a[0] * b[1] - a[1] * b[0]};
    t.lit = n[0] * L[0] + n[1] * L[1] + n[2] * L[2] >= 0;
  }
  // Adds two triangles between the edge and its projection on the floor. The order of the two
  // vertices sets the winding, and with it whether Draw counts the quad up or down.
  auto quad = [&](uint32_t ia, uint32_t ib) {
    if (positions_.size() / 3 + 6 > capacity_) return;
    const float* A = r.vertices[ia].t;
    const float* B = r.vertices[ib].t;
    // Slides the point along L until z is 0: A = (10, 0, 20) with L = (1, 0, 2) lands on (0, 0,
    // 0).
    const float A2[3] = {A[0] - A[2] * L[0] / L[2], A[1] - A[2] * L[1] / L[2], 0};
    const float B2[3] = {B[0] - B[2] * L[0] / L[2], B[1] - B[2] * L[1] / L[2], 0};
    for (const float* p : {A, B, A2, B, B2, A2}) positions_.insert(positions_.end(), p, p + 3);
  };
  for (const CResourceShadow::TEdge& e : r.edges) {
    const bool firstLit = r.triangles[e.first].lit;
    if (e.second == CResourceShadow::kNoFace) {
      // An open edge is treated as if an unlit face lay on its other side.
      if (firstLit) quad(e.a, e.b);
      continue;
    }
    const bool secondLit = r.triangles[e.second].lit;
    if (firstLit && secondLit) {
      // Such an edge is inside the lit area and not on the outline. The two quads cover the same
      // surface with opposite windings, so one counts up where the other counts down. Edges
      // between two unlit faces give nothing.
      if (all_) {
        quad(e.a, e.b);
        quad(e.b, e.a);
      }
    } else if (firstLit) {
      quad(e.a, e.b);
    } else if (secondLit) {
      // The second face runs the edge its own way.
      if (e.reversed)
        quad(e.b, e.a);
      else
        quad(e.a, e.b);
    }
  }
  buffer_.count = int(positions_.size() / 3);
  buffer_.data.resize(positions_.size() * sizeof(float));
  if (!positions_.empty()) memcpy(buffer_.data.data(), positions_.data(), buffer_.data.size());
  return buffer_.count > 0;
}

void CRenderShadow::Draw() {
  // The quads are built before GL is checked, so Quads() is current even when nothing can be
  // drawn.
  if (!BuildQuads(EngineClock()) || !DrawList().GlEnabled()) return;
  // The bones have already placed the vertices in the world, so the model matrix is identity.
  LoadMatrices(TMatrix4::Identity(), false);
  glBindTexture(GL_TEXTURE_2D, 0);
  glEnable(GL_DEPTH_TEST);
  // The volumes are tested against the scene's depth but must not write their own, or one quad
  // would hide the next from the count.
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glFrontFace(GL_CCW);
  glEnable(GL_CULL_FACE);
  // Back faces count up, front faces down: inside a shadow the count of
  // the floor pixel stays above 0.
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glEnable(GL_STENCIL_TEST);
  glStencilFunc(GL_ALWAYS, 0, 0xFF);
  BindVertexBuffer(buffer_);
  glCullFace(GL_FRONT);
  // Counts only where the depth test passes. Wrapping keeps up and down steps reversible: 255 plus
  // 1 becomes 0, and minus 1 returns to 255, where a clamped count would lose a step.
  glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
  glDrawArrays(GL_TRIANGLES, 0, buffer_.count);
  glCullFace(GL_BACK);
  glStencilOp(GL_KEEP, GL_KEEP, GL_DECR_WRAP);
  glDrawArrays(GL_TRIANGLES, 0, buffer_.count);
  // Doubled because the same buffer is drawn once for each facing.
  DrawList().CountDraw(buffer_.count * 2);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  // The test is switched off but the counts stay in the buffer for the overlay.
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glCullFace(GL_FRONT);
  glDepthMask(GL_TRUE);
  glEnable(GL_LIGHTING);
}

// The overlay quad, one per process: a unit square at z = 0.
class CResourceShadowPlate {
 public:
  // Built on the first call and then shared. It holds no screen size; the overlay scales it by
  // matrix, so a changed view needs no new buffer.
  static const TVertexBuffer& Plate() {
    static const TVertexBuffer plate = [] {
      TVertexBuffer b;
      b.kind = VertexPosition;
      b.count = 6;
      const float v[18] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 1, 0};
      b.data.resize(sizeof v);
      memcpy(b.data.data(), v, sizeof v);
      return b;
    }();
    return plate;
  }
};

void DrawShadowOverlay() {
  if (!DrawList().GlEnabled()) return;
  const TScene3DState& state = Scene3DState();
  const TViewState& view = ViewState();
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);
  // The plate has to reach every shadowed pixel whatever the scene's depth there.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_LIGHTING);
  glBindTexture(GL_TEXTURE_2D, 0);
  float projection[16];
  Projection2D(view.logicalWidth, view.logicalHeight, projection);
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(projection);
  glMatrixMode(GL_MODELVIEW);
  // Stretches the unit square over the whole logical screen.
  const TMatrix4 scale = TMatrix4::Scale(float(view.logicalWidth), float(view.logicalHeight), 1.0f);
  glLoadMatrixf(scale.Data());
  glColor4f(state.shadowColor[0], state.shadowColor[1], state.shadowColor[2], state.shadowColor[3]);
  glEnable(GL_STENCIL_TEST);
  // Tests for any count but 0, so a pixel under several overlapping shadows is darkened once, the
  // same as under one.
  glStencilFunc(GL_NOTEQUAL, 0, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
  BindVertexBuffer(CResourceShadowPlate::Plate());
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisable(GL_STENCIL_TEST);
  // The current colour persists in GL and would tint later draws, so it goes back to white.
  glColor4f(1, 1, 1, 1);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}
