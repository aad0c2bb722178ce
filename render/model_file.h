#pragma once
// The engine's chunked 3D file, shared by models, skinned bodies, shadows and
// outlines: a 16-byte magic "TGEngine 3DFile", an 8-byte version "1.000",
// then chunks {int32 type, int32 size counting the 8-byte header, data} up
// to a chunk of type 0 and size 0. This reader turns a file into plain
// records; the resources build their buffers from them.
//
// Chunk types: 1 material count (uint8), 2 material index range, 3 material
// texture name, 4 material colours, 6 mesh, 7 morph frame count, 8 morph
// frame, 9 matrix track. Types 5 and those a reader does not know are kept
// only as entries of the chunk list.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char kModelMagic[16] = "TGEngine 3DFile";
constexpr char kModelVersion[8] = "1.000";
constexpr int kModelHeaderSize = 24;
constexpr int kMaxMorphFrames = 30000;

struct TModelMaterial {
  float diffuse[4] = {1, 1, 1, 1};
  float second[4] = {1, 1, 1, 1};  // read and kept, not drawn
  float specular[4] = {1, 1, 1, 1};
  float emission[4] = {0, 0, 0, 1};
  float shininess = 0;
  int firstIndex = -1;
  int indexCount = 0;
  std::string texture;  // archive name; empty: untextured
};

// Vertex layouts by mesh kind: 0 plain (position, normal, u, v: 32 bytes),
// 1 to 3 skinned with one to three bone influences (36, 40, 44 bytes).
int ModelVertexSize(int meshKind);

struct TModelMesh {
  bool present = false;
  int kind = 0;
  int vertexCount = 0;
  int indexCount = 0;
  std::vector<uint8_t> vertices;  // vertexCount x ModelVertexSize(kind)
  // Indices widened to 16 bits; the file holds bytes below 256 vertices.
  std::vector<uint16_t> indices;
  bool ByteIndices() const { return vertexCount < 256; }
};

// A morph frame: {uint16 skip, uint16 count, count x 24 bytes} records up to
// one of count 0, each overwriting position and normal of `count` vertices.
struct TModelFrame {
  int32_t time = 0;
  std::vector<uint8_t> records;  // the records as stored, checked to fit
};

// Key i: time in ms and a 3 x 4 affine matrix column by column (three axes,
// then the translation). A key whose diagonal (floats 0, 4, 8) is 0 is hidden.
struct TModelTrack {
  std::vector<uint32_t> times;
  std::vector<std::array<float, 12>> keys;
  int Count() const { return int(times.size()); }
  bool Hidden(int key) const {
    const std::array<float, 12>& k = keys[size_t(key)];
    return k[0] == 0 && k[4] == 0 && k[8] == 0;
  }
};

struct TModelChunk {
  size_t offset = 0;
  int32_t type = 0;
  int32_t size = 0;
};

struct TModelFile {
  bool valid = false;      // magic and version matched
  bool walkEnded = false;  // a damaged chunk list stopped the walk early
  bool fatal = false;      // "Error in 3D file!" was raised
  std::vector<TModelChunk> chunks;
  int materialCount = -1;  // -1: no chunk 1
  std::vector<TModelMaterial> materials;
  TModelMesh mesh;                  // the first chunk-6 mesh
  std::vector<TModelMesh> meshes;   // every chunk-6 mesh, when asked for
  int announcedFrames = 0;          // chunk 7
  std::vector<TModelFrame> frames;  // frame 0 is the base mesh
  bool hasTrack = false;
  TModelTrack track;
};

// Walks the file. The fatal error "Error in 3D file!" is raised (through the
// log) for a second material count, a material out of range, a frame count
// outside 2..30000 or a second one, and more frames than announced; reading
// stops there. A wrong magic or version gives an empty, invalid model.
void ReadModelFile(const uint8_t* data, size_t size, TModelFile& out);
// The same, keeping every chunk-6 mesh in `meshes` (skinned bodies hold one
// of each kind; shadows and outlines take them all).
void ReadModelFileMeshes(const uint8_t* data, size_t size, TModelFile& out);

// Applies frame `frame` over `vertices` (vertexCount vertices of `stride`
// bytes): the records' positions and normals, clamped to the vertex array.
void ApplyMorphFrame(const TModelFrame& frame, uint8_t* vertices, int vertexCount, int stride);
