#pragma once
// A plain 3D model of the archives (file type 6): its materials, its mesh,
// its morph frames and its matrix track, read from the 3D file. Its cache
// items are vertex buffers: slot 0 the index buffer, slot f + 1 the vertex
// buffer of morph frame f, built on demand.

#include <memory>
#include <vector>

#include "render/model_file.h"
#include "render/vertex_buffer.h"
#include "resources/resource_cache.h"
#include "resources/resource_factory.h"

class CResourceTexture;

class CResourceItem3D : public CResourceItem {
 public:
  explicit CResourceItem3D(TVertexBuffer buffer)
      : CResourceItem(int64_t(buffer.data.size())), buffer_(std::move(buffer)) {}
  const TVertexBuffer& Buffer() const { return buffer_; }

 private:
  TVertexBuffer buffer_;
};

class CResource3D : public CResourceBase {
 public:
  // The factory of file type 6.
  static std::unique_ptr<CResourceBase> Create(TResourceSource& source);
  // A model of bytes at hand (file id -1, for tests and tools).
  CResource3D(int fileId, const uint8_t* data, size_t size);
  ~CResource3D() override;

  const std::vector<TModelMaterial>& Materials() const { return model_.materials; }
  // The textures of the materials (null: untextured), attached while the
  // model lives.
  CResourceTexture* MaterialTexture(int material) const;
  int VertexCount() const { return vertexCount_; }
  int IndexCount() const { return indexCount_; }
  // Morph frames (frame 0 is the base mesh); 0 without any.
  int FrameCount() const { return int(model_.frames.size()); }
  int FrameTime(int frame) const { return model_.frames[size_t(frame)].time; }
  const TModelFile& Model() const { return model_; }
  // The frame the working copy holds, for tests.
  int WorkingFrame() const { return workingFrame_; }

  // Binds the index buffer and the vertex buffer of morph frame `frame`,
  // building them when the cache lacks them. False for a frame out of range
  // (nothing bound).
  bool GetFrameBuffers(int frame);

 private:
  void Load(const uint8_t* data, size_t size);
  bool EnsureModelData();
  TVertexBuffer BuildIndices() const;
  TVertexBuffer BuildVertices(int frame);

  TModelFile model_;
  bool dataReleased_ = false;
  int vertexCount_ = 0, indexCount_ = 0;
  std::vector<uint8_t> working_;  // vertices at frame workingFrame_
  int workingFrame_ = 0;
  std::vector<int> textureIds_;  // attached texture file ids (-1 none)
};

void Register3DFactories();
