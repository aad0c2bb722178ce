/*
 * Turns a parsed 3D file into vertex and index buffers that live in the resource cache and are
 * built only when a frame is asked for. Loading parses the file and attaches the textures its
 * materials name; GetFrameBuffers then fetches the two buffers, rebuilds whichever is absent and
 * binds both. Because the cache may evict a buffer, the model must be able to recover its mesh,
 * either from memory or by reading its file again.
 */
#include "render/model_resource.h"

#include <cstring>

#include "engine/log.h"
#include "render/texture.h"
#include "resources/resource_manager.h"

std::unique_ptr<CResourceBase> CResource3D::Create(TResourceSource& source) {
  auto model = std::make_unique<CResource3D>(source.fileId, source.bytes.get(),
                                             source.bytes ? size_t(source.size) : 0);
  // The model has copied what it needs by now, so the file's bytes can go.
  source.bytes.reset();
  return model;
}

namespace {
// Slots: the index buffer, then one vertex buffer per morph frame (or the
// base mesh alone). Known before the resource exists, so read the count.
int SlotCountOf(const uint8_t* data, size_t size) {
  // A file with 5 morph frames gives 6 slots, one without frames gives 2. The whole file is parsed
  // here, then once more in Load.
  TModelFile probe;
  ReadModelFile(data, size, probe);
  return 1 + std::max<int>(1, int(probe.frames.size()));
}
}  // namespace

CResource3D::CResource3D(int fileId, const uint8_t* data, size_t size)
    : CResourceBase(fileId, SlotCountOf(data, size)) {
  Load(data, size);
}

CResource3D::~CResource3D() {
  if (HasResourceManager())
    for (int id : textureIds_)
      if (id >= 0) ResourceManager().Detach(id);
}

void CResource3D::Load(const uint8_t* data, size_t size) {
  ReadModelFile(data, size, model_);
  vertexCount_ = model_.mesh.present ? model_.mesh.vertexCount : 0;
  indexCount_ = model_.mesh.present ? model_.mesh.indexCount : 0;
  // From here on working_ holds the vertices as they stand at frame workingFrame_; BuildVertices
  // relies on the two changing together.
  if (!model_.frames.empty()) working_ = model_.mesh.vertices;
  workingFrame_ = 0;
  textureIds_.assign(model_.materials.size(), -1);
  if (!HasResourceManager()) return;
  for (size_t i = 0; i < model_.materials.size(); ++i) {
    const std::string& name = model_.materials[i].texture;
    if (name.empty()) continue;
    // A missing texture leaves the material untextured.
    int id = ResourceManager().FindFile(name.c_str());
    // The id is kept only after a successful attach, so the destructor detaches exactly the
    // textures held here.
    if (id >= 0 && ResourceManager().AttachResource(id)) textureIds_[i] = id;
  }
}

CResourceTexture* CResource3D::MaterialTexture(int material) const {
  if (material < 0 || material >= int(textureIds_.size()) || textureIds_[size_t(material)] < 0)
    return nullptr;
  return dynamic_cast<CResourceTexture*>(
      ResourceManager().AttachResource(textureIds_[size_t(material)]));
}

// A model without morph frames lets go of its mesh once its buffers are
// built; an evicted buffer reads the file again.
bool CResource3D::EnsureModelData() {
  if (!dataReleased_) return true;
  if (FileId() < 0 || !HasResourceManager()) return false;
  int size = 0;
  std::unique_ptr<uint8_t[]> bytes = ResourceManager().ReadRaw(FileId(), &size);
  if (!bytes) return false;
  TModelFile again;
  ReadModelFile(bytes.get(), size_t(size), again);
  // Only the mesh was emptied, so only the mesh is put back; materials, textures and counts are
  // still in place.
  model_.mesh = std::move(again.mesh);
  dataReleased_ = false;
  return model_.mesh.present;
}

TVertexBuffer CResource3D::BuildIndices() const {
  TVertexBuffer buffer;
  // The same limit as ByteIndices: 255 vertices use bytes, 256 use 16 bits. Narrowing to bytes
  // loses nothing, as ReadMesh refuses an index that is not below the vertex count.
  buffer.kind = vertexCount_ >= 256 ? VertexIndex16 : VertexIndex8;
  buffer.count = indexCount_;
  if (buffer.kind == VertexIndex8) {
    buffer.data.assign(model_.mesh.indices.begin(), model_.mesh.indices.end());
  } else {
    buffer.data.resize(model_.mesh.indices.size() * 2);
    memcpy(buffer.data.data(), model_.mesh.indices.data(), buffer.data.size());
  }
  return buffer;
}

TVertexBuffer CResource3D::BuildVertices(int frame) {
  TVertexBuffer buffer;
  buffer.kind = VertexFull32 + model_.mesh.kind;
  buffer.count = vertexCount_;
  if (model_.frames.empty()) {
    buffer.data = model_.mesh.vertices;
    return buffer;
  }
  // The working copy only moves forward; going back starts from the base.
  const int stride = ModelVertexSize(model_.mesh.kind);
  if (frame < workingFrame_) {
    working_ = model_.mesh.vertices;
    workingFrame_ = 0;
  }
  // Each frame changes only some vertices, so the ones between must be applied in order: going
  // from 2 to 5 applies 3, 4 and 5, while going from 5 to 1 copies the base and applies 1. Frame 0
  // is the base itself, and its records are not applied.
  for (int f = workingFrame_ + 1; f <= frame; ++f)
    ApplyMorphFrame(model_.frames[size_t(f)], working_.data(), vertexCount_, stride);
  workingFrame_ = frame;
  buffer.data = working_;
  return buffer;
}

bool CResource3D::GetFrameBuffers(int frame) {
  if (frame < 0) {
    Log(LogFatal, "Items out of range");
    return false;
  }
  // A mesh without vertices or indices draws nothing.
  if (frame + 1 >= SlotCount() || !model_.mesh.present || vertexCount_ == 0 || indexCount_ == 0)
    return false;
  // Slot 0 holds the indices, so frame n sits in slot n + 1. With 5 frames there are 6 slots, and
  // frame 4 is the last one accepted above.
  auto* indices = static_cast<CResourceItem3D*>(UseItem(0));
  auto* vertices = static_cast<CResourceItem3D*>(UseItem(frame + 1));
  if (!indices || !vertices) {
    if (!EnsureModelData()) return false;
    if (!indices)
      indices = static_cast<CResourceItem3D*>(
          ResourceCache().Put(*this, 0, std::make_unique<CResourceItem3D>(BuildIndices())));
    // Putting the vertices must not evict the indices just built.
    if (indices) indices->locked = true;
    if (!vertices)
      vertices = static_cast<CResourceItem3D*>(ResourceCache().Put(
          *this, frame + 1, std::make_unique<CResourceItem3D>(BuildVertices(frame))));
    if (indices) indices->locked = false;
    // A model without a file has nowhere to read its mesh from again, and a morphing one needs the
    // base to step back, so both keep it. The present flag and the counts stay set, which lets
    // later calls pass the test at the top.
    if (model_.frames.empty() && FileId() >= 0) {
      model_.mesh.vertices = {};
      model_.mesh.indices = {};
      dataReleased_ = true;
    }
  }
  if (!indices || !vertices) return false;
  BindVertexBuffer(vertices->Buffer());
  BindVertexBuffer(indices->Buffer());
  return true;
}

void Register3DFactories() { SetResourceFactory(6, &CResource3D::Create); }
