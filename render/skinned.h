#pragma once
// Skinned bodies: a 3D file whose meshes carry one to three bone influences
// a vertex (archive file type 7), animated by skeletal animation files on
// three layers into at most 60 bone matrices, skinned on the CPU and drawn
// with an identity model matrix. Shadows and outlines reuse the bones.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "render/matrix4.h"
#include "render/model_file.h"
#include "render/render_base.h"
#include "render/vertex_buffer.h"
#include "resources/resource_cache.h"
#include "resources/resource_factory.h"

class CResourceTexture;

constexpr int kMaxBones = 60;
constexpr int kMaxPalette = 200;
constexpr int kAnimLayers = 3;

// A skeletal animation file: int32 reserved, boneCount, keyCount, the key
// table {time, reserved}, the bone table {matrices offset, n}; n >= 1 key
// matrices, or n <= 0: linked to bone -n with one fixed local matrix.
struct TSkinAnimation {
  std::vector<int32_t> times;
  struct TBone {
    bool linked = false;
    int parent = -1;
    std::vector<std::array<float, 12>> keys;  // linked: the local matrix
  };
  std::vector<TBone> bones;
  int KeyCount() const { return int(times.size()); }
  int BoneCount() const { return int(bones.size()); }
};

// Reads an animation file. Negative or huge counts, or tables or matrices
// outside the file, refuse the whole file with a warning (false); more than
// 60 bones keep the first 60.
bool ReadSkinAnimation(const uint8_t* data, size_t size, TSkinAnimation& out);

// A 3 x 4 key (the track key layout) as a matrix.
TMatrix4 KeyToMatrix(const std::array<float, 12>& key);

// One draw of a run of triangles under one palette of at most 200 bones.
// Its vertex copies are its own: a batch skins the run of them it holds.
struct TSkinBatch {
  int firstIndex = 0;
  int indexCount = 0;
  std::vector<uint8_t> palette;  // bone indexes, addressed by the vertices
  int firstVertex = 0;
  int vertexCount = 0;
};

// Per mesh kind 1..3: the rest vertices with palette positions for bones,
// the skinned copy drawn from, 16-bit indices and the batches by material;
// the indices of one material's batches follow each other, so that a
// material draws with one call. A mesh whose copies need more than 16-bit
// indices is left out (not present) with a warning.
constexpr int kMaxSkinCopies = 65536;
struct TSkinMeshItem {
  bool present = false;
  int kind = 1;
  int vertexCount = 0;
  std::vector<uint8_t> rest;                     // vertexCount x the kind's size
  TVertexBuffer vertices;                        // kind 5..7, rewritten each draw
  TVertexBuffer indices;                         // kind 1
  std::vector<int> vertexBatch;                  // the batch a vertex belongs to
  std::vector<std::vector<TSkinBatch>> batches;  // by material
};

class CResourceItemSkinn : public CResourceItem {
 public:
  explicit CResourceItemSkinn(int64_t bytes) : CResourceItem(bytes) {}
  TSkinMeshItem meshes[3];
};

class CResourceSkinn : public CResourceBase {
 public:
  // The factory of file type 7.
  static std::unique_ptr<CResourceBase> Create(TResourceSource& source);
  CResourceSkinn(int fileId, const uint8_t* data, size_t size);
  ~CResourceSkinn() override;

  const std::vector<TModelMaterial>& Materials() const { return model_.materials; }
  CResourceTexture* MaterialTexture(int material) const;
  bool Valid() const { return model_.valid; }
  const TModelFile& Model() const { return model_; }

  // The batches and buffers, built when the cache lacks them; null when the
  // file gave no skinned mesh.
  CResourceItemSkinn* Item();

  // Builds the item of a file read with every mesh (tests and tools).
  static std::unique_ptr<CResourceItemSkinn> BuildItem(const TModelFile& model);

 private:
  TModelFile model_;
  std::vector<int> textureIds_;
};

class CRenderSkinn : public CRenderBase {
 public:
  // Attaches the body file (an archive name); a missing file draws nothing.
  explicit CRenderSkinn(const char* bodyFile, int pass = 5);
  // A body at hand (tests, tools): not attached, not owned.
  explicit CRenderSkinn(CResourceSkinn* body, int pass = 5);
  ~CRenderSkinn() override;

  // Attaches an animation file to a layer (0..2; others are ignored) and
  // resets it: key 0, not started, looping; its key count.
  int SetAnimation(const char* file, int layer, bool loop = true);
  int SetAnimationData(const uint8_t* data, size_t size, bool loop, int layer);
  void ClearAnimation(int layer);
  bool HasAnimation(int layer) const;
  // See the rules in the .cpp.
  bool IsAnimationDone(int layer, int limit);
  // Milliseconds from the layer's start to its last key (0 without one).
  int AnimationLength(int layer) const;
  // The layer's current key, for walk phases.
  int CurrentKey(int layer) const;
  int KeyCount(int layer) const;
  int KeyTime(int layer, int key) const;
  int LayerStart(int layer) const;
  // Called with each key a layer passes (phase sounds, footsteps).
  void SetPhaseHook(void (*hook)(void* data, int layer, int key), void* data) {
    phaseHook_ = hook, phaseData_ = data;
  }

  void SetModelMatrix(const TMatrix4& model) { model_ = model; }
  const TMatrix4& ModelMatrix() const { return model_; }
  // The bone blocks of the last evaluation (model matrix included).
  const TMatrix4* Bones() const { return bones_; }

  // Evaluates the layers at engine time `now` into the bone blocks.
  void EvaluateBones(int now);
  // Skins every batch's vertices with the current bones into the item
  // (the drawing step without GL), for tests and the fuzz target.
  void SkinAll();

  void Update() override;
  void Draw() override;

  CResourceSkinn* Body() const { return body_; }

 private:
  struct TLayer {
    int fileId = -1;
    std::unique_ptr<TSkinAnimation> anim;
    int key = 0;
    int fixedKey = -1;
    int start = -1;
    bool loop = true;
    bool finished = false;
  };
  void ResetLayer(TLayer& layer, bool loop);
  // The layer's key and fraction at `now`, advancing it.
  void Advance(int index, int now, int& key, float& h);
  // The bones as blendable position and normal matrices, once per draw.
  void PrepareSkinMatrices();
  void SkinRange(TSkinMeshItem& mesh, const TSkinBatch& batch);

  int fileId_ = -1;
  CResourceSkinn* body_ = nullptr;
  TMatrix4 model_ = TMatrix4::Identity();
  TMatrix4 bones_[kMaxBones];
  TLayer layers_[kAnimLayers];
  // Per bone: the 3 x 4 position rows (12 floats), then the 3 x 3 normal
  // matrix (9), padded to 24 so that weights blend whole vectors.
  alignas(32) float skinMatrices_[kMaxBones][24];
  void (*phaseHook_)(void*, int, int) = nullptr;
  void* phaseData_ = nullptr;
};

void RegisterSkinnFactory();
