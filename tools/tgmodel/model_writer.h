#pragma once
// Writes the engine's 3D file from plain records: the model tool, tests,
// demos and fuzz seeds use it. Separate code from the engine's reader, so
// each checks the other. Chunks come in the order materials (1, 4, 2, 3),
// mesh (6), morph frames (7, 8...), matrix track (9), end (0).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/model_file.h"

struct TModelWriteSpec {
  std::vector<TModelMaterial> materials;  // chunk 1 only when not empty
  bool hasMesh = false;
  int meshKind = 0;
  int vertexCount = 0;
  std::vector<uint8_t> vertices;  // vertexCount x vertex size of the kind
  std::vector<uint16_t> indices;  // written as bytes below 256 vertices
  // Morph frames: frame 0 first (the base mesh, usually no records).
  std::vector<TModelFrame> frames;
  bool hasTrack = false;
  TModelTrack track;
  // Further chunk-6 meshes after the first (a skinned body's other kinds).
  std::vector<TModelMesh> extraMeshes;
};

std::vector<uint8_t> WriteModelFile(const TModelWriteSpec& spec);

// A plain vertex (mesh kind 0) appended to `vertices`.
void AppendPlainVertex(std::vector<uint8_t>& vertices, float x, float y, float z, float nx,
                       float ny, float nz, float u, float v);
// A morph record: skip `skip` vertices, then overwrite position and normal
// of the vertices given as {x, y, z, nx, ny, nz} sextets.
void AppendMorphRecord(std::vector<uint8_t>& records, uint16_t skip,
                       const std::vector<float>& sextets);
// The closing record of a frame.
void EndMorphFrame(std::vector<uint8_t>& records);
// A track key from a 3 x 4 matrix given by rows (the file stores columns).
std::array<float, 12> TrackKeyFromRows(const float rows[3][4]);

// A skinned vertex of mesh kind 1..3 appended to `vertices`: up to three
// bones, the material byte and the weights of the first kind - 1 bones.
void AppendSkinnedVertex(std::vector<uint8_t>& vertices, int kind, const float position[3],
                         const float normal[3], float u, float v, const int bones[3], int material,
                         const float weights[2]);

// A skeletal animation file: key times, and per bone either its key
// matrices (3 x 4, the track key layout) or, with no matrices, a link to
// `parent` and one fixed local matrix.
struct TSkinAnimBone {
  std::vector<std::array<float, 12>> keys;
  int parent = -1;  // with keys empty: linked to this earlier bone
  std::array<float, 12> local = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
std::vector<uint8_t> WriteSkinAnimation(const std::vector<int32_t>& times,
                                        const std::vector<TSkinAnimBone>& bones);
