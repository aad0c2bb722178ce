/*
 * Builds the outline mesh once, in the CResourceOutline constructor, then poses and draws it each
 * frame. The constructor adds the body and the face to one welded vertex list, and only then
 * computes the inflated positions, because a later merge can still change a vertex's normal sum
 * and width. CRenderOutline::Draw calls Transform, which skins those positions into positions_,
 * and draws them with the index buffer that stays the same from frame to frame.
 */
#include "render/outline.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "engine/engine_clock.h"
#include "render/draw_list.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "resources/resource_manager.h"

namespace {

// Copied with memcpy because p points into a byte array and need not be aligned for a float.
float ReadFloat(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// With a negative id, no resource manager or no bytes, the caller gets a default TModelFile; Add
// then goes by its valid flag.
TModelFile ReadArchiveModel(int fileId) {
  TModelFile file;
  if (fileId < 0 || !HasResourceManager()) return file;
  int size = 0;
  std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(fileId, &size);
  if (bytes) ReadModelFileMeshes(bytes.get(), size_t(size), file);
  return file;
}

}  // namespace

CResourceOutline::CResourceOutline(const TModelFile* body, float bodyWidth, const TModelFile* face,
                                   float faceWidth, int faceBone) {
  if (body && bodyWidth > 0.001f) Add(*body, bodyWidth, 0);
  if (face && faceWidth > 0.001f) Add(*face, faceWidth, faceBone);
  for (TVertex& v : vertices) {
    const float len = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] +
                                v.normal[2] * v.normal[2]);
    // Scales the normal sum to the outline width. A sum of (0, 0, 2) with width 0.5 gives k = 0.25
    // and moves the vertex by (0, 0, 0.5). Normals that cancel to zero leave it in place.
    const float k = len > 0 ? v.width / len : 0;
    for (int c = 0; c < 3; ++c) v.inflated[c] = v.p[c] + v.normal[c] * k;
  }
  indexBuffer.kind = VertexIndex16;
  indexBuffer.count = int(indices.size());
  indexBuffer.data.resize(indices.size() * 2);
  for (size_t i = 0; i < indices.size(); ++i) {
    // The narrowing loses nothing, since Add stops at 65536 vertices and the highest index is
    // therefore 65535.
    const uint16_t index = uint16_t(indices[i]);
    memcpy(indexBuffer.data.data() + i * 2, &index, 2);
  }
}

void CResourceOutline::Add(const TModelFile& file, float width, int plainBone) {
  if (!file.valid) return;
  // A file without a mesh list falls back to its single mesh, if that is present.
  const std::vector<TModelMesh>& meshes =
      file.meshes.empty() && file.mesh.present ? std::vector<TModelMesh>{file.mesh} : file.meshes;
  for (const TModelMesh& m : meshes) {
    const int stride = ModelVertexSize(m.kind);
    for (uint16_t index : m.indices) {
      const uint8_t* v = m.vertices.data() + size_t(index) * size_t(stride);
      float p[3], n[3];
      memcpy(p, v, 12);
      memcpy(n, v + 12, 12);
      // The index from weld_ is used directly as an index into vertices, so both must grow
      // together and in the same order.
      const int64_t welded = weld_.Find(p);
      const size_t found = welded >= 0 ? size_t(welded) : vertices.size();
      if (found < vertices.size()) {
        TVertex& w = vertices[found];
        // A merged vertex keeps the bones and weights of the first one at that position. Normals
        // are added once per index, so a vertex shared by more triangles weighs more. Widths 0.5
        // and 0.3 meeting at a seam give 0.3.
        for (int c = 0; c < 3; ++c) w.normal[c] += n[c];
        w.width = std::min(w.width, width);
      } else if (vertices.size() < 65536) {
        TVertex w{};
        memcpy(w.p, p, 12);
        memcpy(w.normal, n, 12);
        w.width = width;
        // Bone indices start at byte 32 and weights at byte 36. The last weight is not stored but
        // derived so that they sum to 1: for kind 2, a stored 0.7 leaves 0.3 for the second bone.
        switch (m.kind) {
          case 1:
            w.count = 1, w.bones[0] = v[32], w.weights[0] = 1;
            break;
          case 2:
            w.count = 2, w.bones[0] = v[32], w.bones[1] = v[33];
            w.weights[0] = ReadFloat(v + 36), w.weights[1] = 1 - w.weights[0];
            break;
          case 3:
            w.count = 3, w.bones[0] = v[32], w.bones[1] = v[33], w.bones[2] = v[34];
            w.weights[0] = ReadFloat(v + 36), w.weights[1] = ReadFloat(v + 40);
            w.weights[2] = 1 - w.weights[0] - w.weights[1];
            break;
          default:
            w.count = 1, w.bones[0] = plainBone, w.weights[0] = 1;
        }
        weld_.Add(p);
        vertices.push_back(w);
      } else {
        continue;
      }
      indices.push_back(uint32_t(found));
    }
  }
  // Only whole triangles are drawn.
  indices.resize(indices.size() / 3 * 3);
}

CRenderOutline::CRenderOutline(TBoneSource source, int faceFileId, int faceBone, int bodyFileId,
                               float bodyWidth, float faceWidth)
    : CRenderBase(RendererSkinned, 5, 0, 0), source_(source) {
  // The two models may be locals, because the outline copies what it needs and keeps no pointer to
  // them.
  TModelFile body = ReadArchiveModel(bodyFileId), face = ReadArchiveModel(faceFileId);
  resource_ = std::make_unique<CResourceOutline>(&body, bodyWidth, &face, faceWidth, faceBone);
}

CRenderOutline::CRenderOutline(TBoneSource source, const TModelFile* face, int faceBone,
                               const TModelFile* body, float bodyWidth, float faceWidth)
    : CRenderBase(RendererSkinned, 5, 0, 0), source_(source) {
  resource_ = std::make_unique<CResourceOutline>(body, bodyWidth, face, faceWidth, faceBone);
}

bool CRenderOutline::Transform(int now) {
  const std::vector<CResourceOutline::TVertex>& vs = resource_->vertices;
  positions_.kind = VertexPosition;
  // Cleared before the early return, so Positions() reports no vertices when there is nothing to
  // draw.
  positions_.count = 0;
  if (vs.empty() || !source_.Get(now, bones_) || bones_.empty()) return false;
  positions_.data.resize(vs.size() * 12);
  float* out = reinterpret_cast<float*>(positions_.data.data());
  const int boneCount = int(bones_.size());
  for (const CResourceOutline::TVertex& v : vs) {
    float o[3] = {0, 0, 0};
    for (int k = 0; k < v.count; ++k) {
      // A bone index past the end of the current pose falls back to bone 0.
      const int b = v.bones[k] < boneCount ? v.bones[k] : 0;
      const float(*m)[4] = bones_[size_t(b)].m;
      // Row vector times matrix, with the translation in row 3. Inflating before skinning makes
      // the outline offset turn with the bones.
      for (int c = 0; c < 3; ++c)
        o[c] += v.weights[k] * (v.inflated[0] * m[0][c] + v.inflated[1] * m[1][c] +
                                v.inflated[2] * m[2][c] + m[3][c]);
    }
    memcpy(out, o, 12);
    out += 3;
  }
  positions_.count = int(vs.size());
  return true;
}

void CRenderOutline::Draw() {
  if (!Transform(EngineClock()) || !DrawList().GlEnabled()) return;
  // The positions have already been through the bone matrices, so no further model transform is
  // applied.
  LoadMatrices(TMatrix4::Identity(), false);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_LIGHTING);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glColor4f(0.01f, 0.01f, 0.01f, 1);
  glFrontFace(GL_CCW);
  glCullFace(GL_BACK);
  BindVertexBuffer(positions_);
  BindVertexBuffer(resource_->indexBuffer);
  DrawRange(0, resource_->indexBuffer.count);
  DrawList().CountDraw(resource_->indexBuffer.count);
  // Leaves front-face culling, lighting and white as the state for later draws; blending stays
  // disabled.
  glCullFace(GL_FRONT);
  glEnable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
}
