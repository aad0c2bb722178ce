#pragma once
// Cartoon outlines: an inflated copy of a model or body, pushed out along
// its welded (smoothed) normals by the outline width and drawn near-black
// with back faces culled, so only its rim shows around the model.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/model_file.h"
#include "render/render_base.h"
#include "render/shadow.h"
#include "render/vertex_buffer.h"
#include "render/weld_grid.h"

class CResourceOutline {
 public:
  struct TVertex {
    float p[3];
    float normal[3];  // the sum of the merged vertices' normals
    float width;      // the smallest width of the files merged here
    int count;        // influences 1..3
    int bones[3];
    float weights[3];
    float inflated[3];
  };
  // A body (its plain vertices on bone 0) and optionally a face on
  // `faceBone`, each with its width; a null file or one that failed its
  // checks adds nothing.
  CResourceOutline(const TModelFile* body, float bodyWidth, const TModelFile* face, float faceWidth,
                   int faceBone);

  std::vector<TVertex> vertices;
  std::vector<uint32_t> indices;
  TVertexBuffer indexBuffer;  // kind 1

 private:
  void Add(const TModelFile& file, float width, int plainBone);
  CWeldGrid weld_;  // the outline vertices' positions
};

class CRenderOutline : public CRenderBase {
 public:
  // Archive file ids (-1 none); a part whose width is not above 0.001 is
  // left out.
  CRenderOutline(TBoneSource source, int faceFileId, int faceBone, int bodyFileId, float bodyWidth,
                 float faceWidth);
  CRenderOutline(TBoneSource source, const TModelFile* face, int faceBone, const TModelFile* body,
                 float bodyWidth, float faceWidth);

  // This frame's positions into Positions(); false when nothing is drawn.
  bool Transform(int now);
  const TVertexBuffer& Positions() const { return positions_; }
  const CResourceOutline& Resource() const { return *resource_; }

  void Draw() override;

 private:
  TBoneSource source_;
  std::unique_ptr<CResourceOutline> resource_;
  TVertexBuffer positions_;
  std::vector<TMatrix4> bones_;
};
