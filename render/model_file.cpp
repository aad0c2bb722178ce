#include "render/model_file.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"

namespace {

// A bounded little-endian reader over one chunk's data.
class CChunkReader {
 public:
  CChunkReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Has(size_t bytes) const { return size_ - pos_ >= bytes; }
  size_t Left() const { return size_ - pos_; }
  const uint8_t* Here() const { return data_ + pos_; }
  void Skip(size_t bytes) { pos_ += std::min(bytes, Left()); }
  // The next little-endian value; 0 (and the end) when it does not fit.
  template <class T>
  T Get() {
    T v{};
    Copy(&v, sizeof v);
    return v;
  }
  int32_t Int() { return Get<int32_t>(); }
  uint32_t Uint() { return Get<uint32_t>(); }
  float Float() { return Get<float>(); }
  uint16_t Ushort() { return Get<uint16_t>(); }
  uint8_t Byte() { return Get<uint8_t>(); }

 private:
  void Copy(void* out, size_t bytes) {
    if (!Has(bytes)) {
      pos_ = size_;
      return;
    }
    memcpy(out, data_ + pos_, bytes);
    pos_ += bytes;
  }
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

constexpr int kMorphRecordBytes = 24;

bool Fatal(TModelFile& out) {
  out.fatal = true;
  Log(LogFatal, "Error in 3D file!");
  return false;
}

// The material a chunk names: fatal when out of 0 .. count - 1.
TModelMaterial* MaterialOf(TModelFile& out, int32_t index) {
  if (out.materialCount < 0 || index < 0 || index >= out.materialCount) {
    Fatal(out);
    return nullptr;
  }
  return &out.materials[size_t(index)];
}

// Chunk 6. False for a mesh that cannot be taken (the walk then ends).
bool ReadMesh(CChunkReader& r, TModelMesh& mesh) {
  if (!r.Has(12)) return false;
  TModelMesh m;
  m.kind = r.Int();
  m.vertexCount = r.Int();
  m.indexCount = r.Int();
  const int stride = ModelVertexSize(m.kind);
  if (stride == 0 || m.vertexCount < 0 || m.indexCount < 0 || m.vertexCount > 65536) return false;
  const size_t indexBytes = m.ByteIndices() ? 1 : 2;
  const size_t vertexBytes = size_t(m.vertexCount) * size_t(stride);
  if (r.Left() < vertexBytes || (r.Left() - vertexBytes) / indexBytes < size_t(m.indexCount))
    return false;
  m.vertices.assign(r.Here(), r.Here() + vertexBytes);
  r.Skip(vertexBytes);
  m.indices.resize(size_t(m.indexCount));
  for (uint16_t& index : m.indices) {
    index = indexBytes == 1 ? r.Byte() : r.Ushort();
    // An index past the vertices would make GL read past the arrays.
    if (index >= m.vertexCount) return false;
  }
  m.present = true;
  mesh = std::move(m);
  return true;
}

// Chunk 8: the frame time and the records that fit in the chunk, up to the
// closing record of count 0.
TModelFrame ReadFrame(CChunkReader& r) {
  TModelFrame frame;
  frame.time = r.Int();
  const uint8_t* start = r.Here();
  while (r.Has(4)) {
    const uint8_t* record = r.Here();
    r.Ushort();
    uint16_t count = r.Ushort();
    if (count == 0) break;
    if (r.Left() < size_t(count) * kMorphRecordBytes) {
      // Records past the chunk stop there.
      frame.records.assign(start, record);
      return frame;
    }
    r.Skip(size_t(count) * kMorphRecordBytes);
  }
  frame.records.assign(start, r.Here());
  return frame;
}

// Chunk 9. A key count whose keys do not fit gives no track.
bool ReadTrack(CChunkReader& r, TModelTrack& track) {
  if (!r.Has(4)) return false;
  int32_t keys = r.Int();
  if (keys <= 0 || r.Left() / 52 < size_t(keys)) return false;
  track.times.resize(size_t(keys));
  track.keys.resize(size_t(keys));
  for (uint32_t& time : track.times) time = r.Uint();
  for (std::array<float, 12>& key : track.keys)
    for (float& f : key) f = r.Float();
  return true;
}

// Set while ReadModelFileMeshes walks a file.
thread_local bool g_allMeshes = false;

// Reads one chunk's data; false when the walk must stop.
bool ReadChunk(int32_t type, CChunkReader& r, TModelFile& out) {
  switch (type) {
    case 1:
      if (out.materialCount >= 0) return Fatal(out);
      if (!r.Has(1)) return false;
      out.materialCount = r.Byte();
      out.materials.assign(size_t(out.materialCount), TModelMaterial());
      return true;
    case 2: {
      if (!r.Has(12)) return false;
      int32_t index = r.Int();
      TModelMaterial* m = MaterialOf(out, index);
      if (!m) return false;
      m->firstIndex = r.Int();
      m->indexCount = r.Int();
      return true;
    }
    case 3: {
      if (!r.Has(1)) return false;
      TModelMaterial* m = MaterialOf(out, r.Byte());
      if (!m) return false;
      // The name ends at its NUL or, without one, with the chunk.
      const char* name = reinterpret_cast<const char*>(r.Here());
      m->texture.assign(name, strnlen(name, r.Left()));
      return true;
    }
    case 4: {
      if (!r.Has(4 + 17 * 4)) return false;
      TModelMaterial* m = MaterialOf(out, r.Int());
      if (!m) return false;
      for (float* colour : {m->diffuse, m->second, m->specular, m->emission})
        for (int i = 0; i < 4; ++i) colour[i] = r.Float();
      m->shininess = r.Float();
      return true;
    }
    case 6:
      if (g_allMeshes) {
        TModelMesh m;
        if (!ReadMesh(r, m)) return false;
        if (!out.mesh.present) out.mesh = m;
        out.meshes.push_back(std::move(m));
        return true;
      }
      if (out.mesh.present) return true;  // a plain model uses its first mesh
      return ReadMesh(r, out.mesh);
    case 7: {
      if (out.announcedFrames != 0) return Fatal(out);
      if (!r.Has(4)) return false;
      int32_t count = r.Int();
      if (count < 2 || count > kMaxMorphFrames) return Fatal(out);
      out.announcedFrames = count;
      return true;
    }
    case 8:
      if (int(out.frames.size()) >= out.announcedFrames) return Fatal(out);
      if (!r.Has(4)) return false;
      out.frames.push_back(ReadFrame(r));
      return true;
    case 9:
      out.hasTrack = ReadTrack(r, out.track);
      if (!out.hasTrack) out.track = TModelTrack();
      return true;
    default:
      return true;  // known to others (5) or to nobody: skipped
  }
}

}  // namespace

int ModelVertexSize(int meshKind) {
  switch (meshKind) {
    case 0:
      return 32;
    case 1:
      return 36;
    case 2:
      return 40;
    case 3:
      return 44;
    default:
      return 0;
  }
}

void ReadModelFile(const uint8_t* data, size_t size, TModelFile& out) {
  out = TModelFile();
  if (!data || size < size_t(kModelHeaderSize) || memcmp(data, kModelMagic, 16) != 0 ||
      memcmp(data + 16, kModelVersion, 8) != 0)
    return;
  out.valid = true;
  size_t pos = kModelHeaderSize;
  for (;;) {
    if (size - pos < 8) {
      out.walkEnded = true;
      break;
    }
    int32_t type = 0, chunkSize = 0;
    memcpy(&type, data + pos, 4);
    memcpy(&chunkSize, data + pos + 4, 4);
    out.chunks.push_back({pos, type, chunkSize});
    if (type == 0) {
      out.walkEnded = chunkSize != 0;
      break;
    }
    // A size below its own header would never move the walk on.
    if (type < 0 || type > 9 || chunkSize < 8 || size_t(chunkSize) + 8 > size - pos) {
      out.walkEnded = true;
      break;
    }
    CChunkReader reader(data + pos + 8, size_t(chunkSize) - 8);
    if (!ReadChunk(type, reader, out)) {
      out.walkEnded = true;
      break;
    }
    pos += size_t(chunkSize);
  }
  // Index ranges stay inside the mesh's indices.
  const int indices = out.mesh.indexCount;
  for (TModelMaterial& m : out.materials) {
    if (m.firstIndex < 0 || m.indexCount <= 0) continue;
    m.firstIndex = std::min(m.firstIndex, indices);
    m.indexCount = std::min(m.indexCount, indices - m.firstIndex);
  }
}

void ApplyMorphFrame(const TModelFrame& frame, uint8_t* vertices, int vertexCount, int stride) {
  CChunkReader r(frame.records.data(), frame.records.size());
  int64_t vertex = 0;
  while (r.Has(4)) {
    vertex += r.Ushort();
    uint16_t count = r.Ushort();
    for (int i = 0; i < count && r.Has(kMorphRecordBytes); ++i, ++vertex) {
      if (vertex >= vertexCount) return;  // past the vertices: stop there
      memcpy(vertices + size_t(vertex) * size_t(stride), r.Here(), kMorphRecordBytes);
      r.Skip(kMorphRecordBytes);
    }
  }
}

void ReadModelFileMeshes(const uint8_t* data, size_t size, TModelFile& out) {
  g_allMeshes = true;
  ReadModelFile(data, size, out);
  g_allMeshes = false;
}
