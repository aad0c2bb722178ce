/*
 * Turns model and animation records into little-endian file bytes in memory. WriteModelFile emits
 * a fixed header and then chunks, each first gathered in its own buffer because its size stands
 * before its data. The Append functions and EndMorphFrame produce the raw vertex and frame bytes
 * that a caller puts into the spec; these are copied unchecked, so vertexCount and mesh kind must
 * match them. WriteSkinAnimation writes a different layout, without chunks, in which a bone table
 * points to matrices by file offset.
 */
#include "tools/tgmodel/model_writer.h"

#include <algorithm>
#include <cstring>

namespace {
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t v = 0;
  memcpy(&v, &f, 4);
  Put32(out, v);
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

// Appends a chunk: type, size with its 8-byte header, then `data`.
void Chunk(std::vector<uint8_t>& out, int32_t type, const std::vector<uint8_t>& data) {
  Put32(out, uint32_t(type));
  Put32(out, uint32_t(data.size() + 8));
  out.insert(out.end(), data.begin(), data.end());
}
}  // namespace

std::vector<uint8_t> WriteModelFile(const TModelWriteSpec& spec) {
  std::vector<uint8_t> out(kModelHeaderSize, 0);
  memcpy(out.data(), kModelMagic, sizeof kModelMagic);
  memcpy(out.data() + 16, kModelVersion, sizeof kModelVersion);
  if (!spec.materials.empty()) {
    // The count is a single byte, as is the material number in chunk 3, so a spec may hold at most
    // 255 materials.
    Chunk(out, 1, {uint8_t(spec.materials.size())});
    for (size_t i = 0; i < spec.materials.size(); ++i) {
      const TModelMaterial& m = spec.materials[i];
      std::vector<uint8_t> colours;
      Put32(colours, uint32_t(i));
      for (const float* c : {m.diffuse, m.second, m.specular, m.emission})
        for (int k = 0; k < 4; ++k) PutFloat(colours, c[k]);
      PutFloat(colours, m.shininess);
      Chunk(out, 4, colours);
      // A negative firstIndex means the material has no index range, and chunk 2 is left out.
      if (m.firstIndex >= 0) {
        std::vector<uint8_t> range;
        Put32(range, uint32_t(i));
        Put32(range, uint32_t(m.firstIndex));
        Put32(range, uint32_t(m.indexCount));
        Chunk(out, 2, range);
      }
      if (!m.texture.empty()) {
        std::vector<uint8_t> name = {uint8_t(i)};
        name.insert(name.end(), m.texture.begin(), m.texture.end());
        name.push_back(0);
        Chunk(out, 3, name);
      }
    }
  }
  if (spec.hasMesh) {
    std::vector<uint8_t> mesh;
    Put32(mesh, uint32_t(spec.meshKind));
    Put32(mesh, uint32_t(spec.vertexCount));
    Put32(mesh, uint32_t(spec.indices.size()));
    mesh.insert(mesh.end(), spec.vertices.begin(), spec.vertices.end());
    for (uint16_t index : spec.indices) {
      // Indices take one byte while all fit: 255 vertices have 254 as highest index. From 256
      // vertices on they take two bytes. The chunk has no field for the width, so a reader must
      // derive it from the vertex count by the same limit.
      if (spec.vertexCount < 256)
        mesh.push_back(uint8_t(index));
      else
        Put16(mesh, index);
    }
    Chunk(out, 6, mesh);
  }
  // Each further mesh picks its index width from its own vertex count, independent of the first
  // mesh.
  for (const TModelMesh& m : spec.extraMeshes) {
    std::vector<uint8_t> mesh;
    Put32(mesh, uint32_t(m.kind));
    Put32(mesh, uint32_t(m.vertexCount));
    Put32(mesh, uint32_t(m.indices.size()));
    mesh.insert(mesh.end(), m.vertices.begin(), m.vertices.end());
    for (uint16_t index : m.indices) {
      if (m.vertexCount < 256)
        mesh.push_back(uint8_t(index));
      else
        Put16(mesh, index);
    }
    Chunk(out, 6, mesh);
  }
  if (!spec.frames.empty()) {
    std::vector<uint8_t> count;
    Put32(count, uint32_t(spec.frames.size()));
    Chunk(out, 7, count);
    for (const TModelFrame& frame : spec.frames) {
      std::vector<uint8_t> data;
      Put32(data, uint32_t(frame.time));
      data.insert(data.end(), frame.records.begin(), frame.records.end());
      Chunk(out, 8, data);
    }
  }
  if (spec.hasTrack) {
    std::vector<uint8_t> track;
    Put32(track, uint32_t(spec.track.Count()));
    for (uint32_t time : spec.track.times) Put32(track, time);
    for (const std::array<float, 12>& key : spec.track.keys)
      for (float f : key) PutFloat(track, f);
    Chunk(out, 9, track);
  }
  // The end mark is type 0 with size 0, written directly because Chunk would store a size of 8.
  Put32(out, 0);
  Put32(out, 0);
  return out;
}

void AppendPlainVertex(std::vector<uint8_t>& vertices, float x, float y, float z, float nx,
                       float ny, float nz, float u, float v) {
  for (float f : {x, y, z, nx, ny, nz, u, v}) PutFloat(vertices, f);
}

// The vertex count is the number of whole sextets, and leftover floats are dropped: 13 floats give
// a count of 2 and 12 floats written.
void AppendMorphRecord(std::vector<uint8_t>& records, uint16_t skip,
                       const std::vector<float>& sextets) {
  Put16(records, skip);
  Put16(records, uint16_t(sextets.size() / 6));
  for (size_t i = 0; i < sextets.size() / 6 * 6; ++i) PutFloat(records, sextets[i]);
}

// The mark is a record with skip 0 and count 0, the same bytes AppendMorphRecord gives for skip 0
// and no sextets, so such a record must not stand inside a frame.
void EndMorphFrame(std::vector<uint8_t>& records) {
  Put16(records, 0);
  Put16(records, 0);
}

// Element rows[r][c] goes to key[c * 3 + r], so the fourth column, the translation, ends up in
// key[9] to key[11].
std::array<float, 12> TrackKeyFromRows(const float rows[3][4]) {
  std::array<float, 12> key{};
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 3; ++row) key[size_t(column * 3 + row)] = rows[row][column];
  return key;
}

// Unused bone bytes stay 0. Only kind - 1 weights are stored, so a vertex takes 36 bytes for kind
// 1, 40 for kind 2 and 44 for kind 3; `bones` is read up to `kind` entries.
void AppendSkinnedVertex(std::vector<uint8_t>& vertices, int kind, const float position[3],
                         const float normal[3], float u, float v, const int bones[3], int material,
                         const float weights[2]) {
  for (int i = 0; i < 3; ++i) PutFloat(vertices, position[i]);
  for (int i = 0; i < 3; ++i) PutFloat(vertices, normal[i]);
  PutFloat(vertices, u);
  PutFloat(vertices, v);
  uint8_t b[4] = {uint8_t(bones[0]), 0, 0, uint8_t(material)};
  if (kind >= 2) b[1] = uint8_t(bones[1]);
  if (kind >= 3) b[2] = uint8_t(bones[2]);
  vertices.insert(vertices.end(), b, b + 4);
  for (int i = 0; i < kind - 1; ++i) PutFloat(vertices, weights[i]);
}

std::vector<uint8_t> WriteSkinAnimation(const std::vector<int32_t>& times,
                                        const std::vector<TSkinAnimBone>& bones) {
  std::vector<uint8_t> out;
  Put32(out, 0);
  Put32(out, uint32_t(bones.size()));
  Put32(out, uint32_t(times.size()));
  for (int32_t t : times) {
    Put32(out, uint32_t(t));
    Put32(out, 0);
  }
  // The matrices start behind the bone table, which takes 8 bytes a bone. With 2 times and 3 bones
  // that is 12 + 16 + 24 = 52.
  size_t matrices = out.size() + bones.size() * 8;
  for (const TSkinAnimBone& b : bones) {
    Put32(out, uint32_t(matrices));
    // The sign tells the two cases apart: a positive value is the key count, while 0 or less is
    // the negated parent, so parent 5 is stored as -5. A parent of -1 is stored as 0, the same as
    // parent 0.
    Put32(out, b.keys.empty() ? uint32_t(-std::max(b.parent, 0)) : uint32_t(b.keys.size()));
    // A matrix is 12 floats, 48 bytes, and a bone without keys still takes one for its local
    // matrix. The loop below must write in the same order and amount, or the offsets stored here
    // point to the wrong matrices.
    matrices += 48 * std::max<size_t>(1, b.keys.size());
  }
  for (const TSkinAnimBone& b : bones) {
    if (b.keys.empty())
      for (float f : b.local) PutFloat(out, f);
    for (const std::array<float, 12>& k : b.keys)
      for (float f : k) PutFloat(out, f);
  }
  return out;
}
