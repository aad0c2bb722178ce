#pragma once
// Real shadows on the floor plane z = 0: each caster's welded mesh gives,
// every frame, the quads from its silhouette edges (as seen along the
// shadow caster's light vector) down to the floor. Pass 4 counts their
// front and back faces in the stencil buffer; the overlay then darkens the
// screen where the count is not 0.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "render/matrix4.h"
#include "render/model_file.h"
#include "render/render_base.h"
#include "render/vertex_buffer.h"
#include "render/weld_grid.h"

class CRender3D;
class CRenderSkinn;

constexpr int kPassShadow = 4;

// The matrices a shadow or outline follows: a plain model's after its
// track, or a skinned body's bone blocks.
struct TBoneSource {
  CRender3D* model = nullptr;
  CRenderSkinn* body = nullptr;
  // Fills `bones` (1 for a model, 60 for a body); false when the model is
  // hidden by its track or nothing is attached.
  bool Get(int now, std::vector<TMatrix4>& bones) const;
};

class CResourceShadow {
 public:
  struct TVertex {
    float p[3];
    int bone;
    float t[3];  // transformed this frame
  };
  struct TTriangle {
    uint32_t v[3];
    bool lit;
  };
  static constexpr uint32_t kNoFace = 0xFFFFFFFFu;
  struct TEdge {
    uint32_t a, b;
    uint32_t first, second;  // second: kNoFace for an open edge
    bool reversed;           // the second face runs the edge as (b, a)
  };

  // The body and optionally the face file (null none); a file that failed
  // its checks adds nothing. Kind-0 vertices follow `defaultBone`.
  CResourceShadow(const TModelFile* body, const TModelFile* face, int defaultBone);

  std::vector<TVertex> vertices;
  std::vector<TTriangle> triangles;
  std::vector<TEdge> edges;

 private:
  void Add(const TModelFile& file, int defaultBone);
  uint32_t Weld(const float p[3], int bone);
  void AddEdge(uint32_t a, uint32_t b, uint32_t face);
  std::unordered_map<uint64_t, uint32_t> openEdges_;  // edges without a second face
  CWeldGrid weld_;                                    // the welded vertices' positions
};

class CRenderShadow : public CRenderBase {
 public:
  // Reads the body and face files (archive ids, -1 none).
  CRenderShadow(TBoneSource source, int bodyFileId, int faceFileId, int defaultBone, bool all);
  // Files at hand (tests, tools).
  CRenderShadow(TBoneSource source, const TModelFile* body, const TModelFile* face, int defaultBone,
                bool all);

  // The quads of this frame into Quads() (triangles of kind-2 positions);
  // false when nothing is drawn (hidden model, a light level with the
  // floor, no vertices).
  bool BuildQuads(int now);
  const TVertexBuffer& Quads() const { return buffer_; }
  const CResourceShadow& Resource() const { return *resource_; }
  bool All() const { return all_; }

  void Draw() override;

 private:
  TBoneSource source_;
  std::unique_ptr<CResourceShadow> resource_;
  bool all_ = false;
  size_t capacity_ = 0;
  std::vector<float> positions_;
  TVertexBuffer buffer_;
  std::vector<TMatrix4> bones_;
};

// The overlay after pass 4 (installed as RenderHooks().shadowOverlay): the
// caster's colour over the logical screen where the stencil count is not 0.
void DrawShadowOverlay();
