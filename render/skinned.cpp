/*
 * Turns a skinned body and up to three layers of key animation into posed vertices on the CPU, and
 * draws them. Loading splits the triangles of a mesh into batches with bounded bone palettes; the
 * result lives in the resource cache and is rebuilt when missing there. At run time Update blends
 * the keys into bone matrices, and Draw converts those for skinning, writes the vertices and
 * issues the GL calls, so it shows the pose of the last evaluation. Renderers of one body share
 * the cached vertex buffer, so vertices must be skinned and drawn in the same pass.
 */
#include "render/skinned.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "engine/engine_clock.h"
#include "engine/log.h"
#include "render/draw_list.h"
#include "render/render_3d.h"
#include "render/scene_3d_state.h"
#include "render/texture.h"
#include "resources/resource_manager.h"

namespace {

// Copied with memcpy because a value may lie at any byte offset, where a read through a cast
// pointer would need alignment.
int32_t ReadInt(const uint8_t* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

float ReadFloat(const uint8_t* p) {
  float v;
  memcpy(&v, p, 4);
  return v;
}

// Interpolates two 3 x 4 keys element by element.
TMatrix4 Lerp(const std::array<float, 12>& a, const std::array<float, 12>& b, float h) {
  // A key stores four rows of three floats, the last row being the translation; the fourth column
  // (0, 0, 0, 1) comes from the identity.
  TMatrix4 m = TMatrix4::Identity();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) {
      const float x = a[size_t(r * 3 + c)], y = b[size_t(r * 3 + c)];
      // From 2 to 6 with h = 0.25 this gives 3; h = 0 gives `a`, h = 1 gives `b`.
      m.m[r][c] = x + (y - x) * h;
    }
  return m;
}

// The inverse transpose of the upper 3 x 3, for normals; a singular 3 x 3
// has no inverse and is used as it is.
void NormalMatrix(const TMatrix4& m, float out[3][3]) {
  const float(*a)[4] = m.m;
  const float det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                    a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                    a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  // Also taken for a determinant that is merely tiny: a uniform scale of 0.00001 gives 1e-15, and
  // dividing by that would produce huge values.
  if (std::fabs(det) < 1e-12f) {
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out[r][c] = a[r][c];
    return;
  }
  // For a scale of (2, 1, 1) the determinant is 2 and k 0.5, so out[0][0] is 0.5 while out[1][1]
  // is 1: normals shrink along the stretched axis and stay perpendicular to the surface.
  const float k = 1.0f / det;
  // Cofactors divided by the determinant are the inverse transpose.
  out[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) * k;
  out[0][1] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) * k;
  out[0][2] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) * k;
  out[1][0] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) * k;
  out[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) * k;
  out[1][2] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) * k;
  out[2][0] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) * k;
  out[2][1] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) * k;
  out[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) * k;
}

}  // namespace

bool ReadSkinAnimation(const uint8_t* data, size_t size, TSkinAnimation& out) {
  out = TSkinAnimation();
  // Every refusal goes through here, so a caller gets an empty animation rather than a half-filled
  // one.
  auto refuse = [&]() {
    Log(LogWarning, "Bad animation file (%zu bytes): not played", size);
    out = TSkinAnimation();
    return false;
  };
  if (!data || size < 12) return refuse();
  const int32_t bones = ReadInt(data + 4), keys = ReadInt(data + 8);
  // The count is compared with a quotient of the file size, not multiplied first, so a huge count
  // cannot overflow the check.
  if (bones < 0 || keys < 0 || size_t(keys) > (size - 12) / 8) return refuse();
  // With 2 keys the bone table starts at 12 + 2 * 8 = 28, and 3 bones take it to byte 52.
  const size_t boneTable = 12 + size_t(keys) * 8;
  // The table must hold the bones the file declares, even those past the first 60 that are dropped
  // below.
  if (size_t(bones) > (size - boneTable) / 8) return refuse();
  out.times.resize(size_t(keys));
  for (int i = 0; i < keys; ++i) out.times[size_t(i)] = ReadInt(data + 12 + size_t(i) * 8);
  const int kept = std::min(bones, kMaxBones);
  out.bones.resize(size_t(kept));
  for (int i = 0; i < kept; ++i) {
    const int32_t offset = ReadInt(data + boneTable + size_t(i) * 8);
    const int32_t n = ReadInt(data + boneTable + size_t(i) * 8 + 4);
    TSkinAnimation::TBone& b = out.bones[size_t(i)];
    b.linked = n <= 0;
    // Negating INT32_MIN would overflow, so it becomes INT32_MAX. Such a parent is not below its
    // child's index, and EvaluateBones reports it there.
    b.parent = b.linked ? (n == INT32_MIN ? INT32_MAX : -n) : -1;
    const size_t count = b.linked ? 1 : size_t(n);
    // A matrix takes 12 floats, 48 bytes. The offset is checked before the subtraction, which
    // would otherwise wrap around in size_t.
    if (offset < 0 || size_t(offset) > size || count > (size - size_t(offset)) / 48)
      return refuse();
    b.keys.resize(count);
    for (size_t k = 0; k < count; ++k)
      for (int f = 0; f < 12; ++f)
        b.keys[k][size_t(f)] = ReadFloat(data + size_t(offset) + k * 48 + size_t(f) * 4);
  }
  return true;
}

// Both ends are the same key and h is 0, so the blend returns the key completed with its fourth
// column.
TMatrix4 KeyToMatrix(const std::array<float, 12>& key) { return Lerp(key, key, 0); }

// ---- resource ----

std::unique_ptr<CResourceBase> CResourceSkinn::Create(TResourceSource& source) {
  // Type 7 files come as an archive place; the body reads its bytes.
  if (!source.bytes && HasResourceManager() && source.fileId >= 0)
    source.bytes = ResourceManager().ReadRaw(source.fileId, &source.size);
  auto body = std::make_unique<CResourceSkinn>(source.fileId, source.bytes.get(),
                                               source.bytes ? size_t(source.size) : 0);
  // The constructor reads the file through a raw pointer into this buffer, so it can be released
  // only after construction.
  source.bytes.reset();
  return body;
}

CResourceSkinn::CResourceSkinn(int fileId, const uint8_t* data, size_t size)
    : CResourceBase(fileId, 1) {
  ReadModelFileMeshes(data, size, model_);
  // -1 marks a material without an attached texture. An id is stored only when its attach
  // succeeded, which lets the destructor detach exactly the ids that are not -1.
  textureIds_.assign(model_.materials.size(), -1);
  if (!HasResourceManager()) return;
  for (size_t i = 0; i < model_.materials.size(); ++i) {
    const std::string& name = model_.materials[i].texture;
    if (name.empty()) continue;
    int id = ResourceManager().FindFile(name.c_str());
    if (id >= 0 && ResourceManager().AttachResource(id)) textureIds_[i] = id;
  }
}

CResourceSkinn::~CResourceSkinn() {
  if (HasResourceManager())
    for (int id : textureIds_)
      if (id >= 0) ResourceManager().Detach(id);
}

// Null for an index out of range, a material without an attached texture, or a resource that is
// not a texture.
CResourceTexture* CResourceSkinn::MaterialTexture(int material) const {
  if (material < 0 || material >= int(textureIds_.size()) || textureIds_[size_t(material)] < 0)
    return nullptr;
  return dynamic_cast<CResourceTexture*>(
      ResourceManager().AttachResource(textureIds_[size_t(material)]));
}

// Walks the triangles in file order and keeps one batch open at a time, closing it when the
// material changes or the palette would overflow. Because only the open batch receives copies and
// indices, each batch owns one contiguous run of both.
std::unique_ptr<CResourceItemSkinn> CResourceSkinn::BuildItem(const TModelFile& model) {
  int64_t bytes = 0;
  // Counts the rest vertices and their skinned copy; the duplicates made for batches and the
  // indices are not included.
  for (const TModelMesh& m : model.meshes) bytes += int64_t(m.vertices.size()) * 2;
  auto item = std::make_unique<CResourceItemSkinn>(bytes);
  const int materials = std::max<int>(1, int(model.materials.size()));
  for (const TModelMesh& m : model.meshes) {
    // Kinds 1 to 3 map to slots 0 to 2 by their number of bone influences; kind 0 has none.
    const int slot = m.kind - 1;
    if (slot < 0) {
      Log(LogWarning, "Plain mesh in a skinned body: skipped");
      continue;
    }
    if (slot > 2) {
      Log(LogFatal, "Skinn index out of bounds %i!", slot);
      continue;
    }
    TSkinMeshItem& out = item->meshes[slot];
    if (out.present) continue;  // one mesh of each kind
    const int stride = ModelVertexSize(m.kind);
    out.present = true;
    out.kind = m.kind;
    out.batches.assign(size_t(materials), {});
    std::vector<uint16_t> indices;
    // Per batch, the output copy of each source vertex (-1 none yet).
    std::vector<int> copyOf(size_t(m.vertexCount), -1);
    std::vector<int> copyBatch(size_t(m.vertexCount), -1);
    TSkinBatch* batch = nullptr;
    int batchMaterial = -1, batchSerial = -1;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      // Byte 35 of a triangle's first vertex chooses the material for the whole triangle. It is
      // clamped, so an index past the list falls on the last material.
      const uint8_t* first = m.vertices.data() + size_t(m.indices[t]) * size_t(stride);
      const int material = std::min<int>(first[35], materials - 1);
      // The bones this triangle adds to the palette.
      uint8_t added[9];
      int addedCount = 0;
      for (int k = 0; k < 3; ++k) {
        const uint8_t* v = m.vertices.data() + size_t(m.indices[t + size_t(k)]) * size_t(stride);
        for (int b = 0; b < m.kind; ++b) {
          const uint8_t bone = v[32 + b];
          const bool known = (batch && std::find(batch->palette.begin(), batch->palette.end(),
                                                 bone) != batch->palette.end()) ||
                             std::find(added, added + addedCount, bone) != added + addedCount;
          if (!known) added[addedCount++] = bone;
        }
      }
      // A palette of 195 bones still takes a triangle with 5 new ones, reaching exactly 200; with
      // 6 new ones it would reach 201, so a new batch opens.
      if (!batch || material != batchMaterial ||
          batch->palette.size() + size_t(addedCount) > size_t(kMaxPalette)) {
        out.batches[size_t(material)].push_back({int(indices.size()), 0, {}, out.vertexCount, 0});
        // push_back may move the earlier batches of this material, so the pointer is taken again
        // after it.
        batch = &out.batches[size_t(material)].back();
        batchMaterial = material;
        ++batchSerial;
        // The new batch starts with an empty palette, so bones the previous one already knew must
        // be collected again.
        addedCount = 0;
        for (int k = 0; k < 3; ++k) {
          const uint8_t* v = m.vertices.data() + size_t(m.indices[t + size_t(k)]) * size_t(stride);
          for (int b = 0; b < m.kind; ++b)
            if (std::find(added, added + addedCount, v[32 + b]) == added + addedCount)
              added[addedCount++] = v[32 + b];
        }
      }
      batch->palette.insert(batch->palette.end(), added, added + addedCount);
      for (int k = 0; k < 3; ++k) {
        const int source = m.indices[t + size_t(k)];
        // Serials differ between batches, so comparing them makes older entries of copyOf stale
        // without clearing the array for a new batch.
        if (copyBatch[size_t(source)] != batchSerial) {
          // A vertex shared with an earlier batch gets its own copy here,
          // its bones as positions in this batch's palette.
          copyBatch[size_t(source)] = batchSerial;
          copyOf[size_t(source)] = out.vertexCount++;
          const uint8_t* v = m.vertices.data() + size_t(source) * size_t(stride);
          out.rest.insert(out.rest.end(), v, v + stride);
          uint8_t* copy = out.rest.data() + out.rest.size() - size_t(stride);
          for (int b = 0; b < m.kind; ++b)
            copy[32 + b] =
                uint8_t(std::find(batch->palette.begin(), batch->palette.end(), v[32 + b]) -
                        batch->palette.begin());
          out.vertexBatch.push_back(batchSerial);
          ++batch->vertexCount;
        }
        // This may wrap while the mesh is being built; the size check after the loop discards such
        // a mesh.
        indices.push_back(uint16_t(copyOf[size_t(source)]));
      }
      batch->indexCount += 3;
    }
    // 65536 copies still fit, as their indices run from 0 to 65535.
    if (out.vertexCount > kMaxSkinCopies) {
      // Vertices shared between batches are copied once per batch; past
      // what 16-bit indices address they would wrap onto other vertices.
      Log(LogWarning, "Skinned mesh of kind %i needs %i vertex copies, more than %i: not drawn",
          m.kind, out.vertexCount, kMaxSkinCopies);
      // The reset also clears `present`, so a later mesh of the same kind can still fill the slot.
      out = TSkinMeshItem{};
      continue;
    }
    // One material's batches next to each other: drawn in that order
    // anyway, they then take one call.
    std::vector<uint16_t> grouped;
    grouped.reserve(indices.size());
    for (std::vector<TSkinBatch>& list : out.batches)
      for (TSkinBatch& b : list) {
        // Say material 0 has batches at indices 0-5 and 9-11, and material 1 one at 6-8.
        // Afterwards material 0 holds 0-8 and material 1 holds 9-11. The vertices stay in place,
        // so firstVertex and the index values remain right.
        const auto from = indices.begin() + b.firstIndex;
        b.firstIndex = int(grouped.size());
        grouped.insert(grouped.end(), from, from + b.indexCount);
      }
    indices.swap(grouped);
    out.vertices.kind = VertexFull32 + m.kind;
    out.vertices.count = out.vertexCount;
    // A full copy, because skinning rewrites just the first 24 bytes of a vertex; the rest of it
    // is read from here when drawing.
    out.vertices.data = out.rest;
    out.indices.kind = VertexIndex16;
    out.indices.count = int(indices.size());
    out.indices.data.resize(indices.size() * 2);
    if (!indices.empty()) memcpy(out.indices.data.data(), indices.data(), out.indices.data.size());
  }
  return item;
}

// The cache owns the item and may lack it on a later call, so callers fetch it again for each use
// instead of keeping the pointer.
CResourceItemSkinn* CResourceSkinn::Item() {
  if (!model_.valid || model_.meshes.empty()) return nullptr;
  auto* item = static_cast<CResourceItemSkinn*>(UseItem(0));
  if (item) return item;
  return static_cast<CResourceItemSkinn*>(ResourceCache().Put(*this, 0, BuildItem(model_)));
}

void RegisterSkinnFactory() { SetResourceFactory(7, &CResourceSkinn::Create); }

// ---- renderer ----

CRenderSkinn::CRenderSkinn(const char* bodyFile, int pass)
    : CRenderBase(RendererSkinned, pass, 0, 0) {
  for (TMatrix4& b : bones_) b = TMatrix4::Identity();
  if (!bodyFile || !*bodyFile || !HasResourceManager()) return;
  fileId_ = ResourceManager().FindFile(bodyFile);
  if (fileId_ < 0) return;
  body_ = dynamic_cast<CResourceSkinn*>(ResourceManager().AttachResource(fileId_));
  // A resource of another type fails the cast. It is detached at once, and fileId_ returns to -1
  // so that the destructor does not detach it again.
  if (!body_) {
    ResourceManager().Detach(fileId_);
    fileId_ = -1;
  }
}

// fileId_ stays -1 here, which is what keeps the destructor from detaching the caller's body.
CRenderSkinn::CRenderSkinn(CResourceSkinn* body, int pass)
    : CRenderBase(RendererSkinned, pass, 0, 0), body_(body) {
  for (TMatrix4& b : bones_) b = TMatrix4::Identity();
}

CRenderSkinn::~CRenderSkinn() {
  for (int i = 0; i < kAnimLayers; ++i) ClearAnimation(i);
  if (fileId_ >= 0 && HasResourceManager()) ResourceManager().Detach(fileId_);
}

// start = -1 means not started: the first Advance puts its own time there. fixedKey = -1 means the
// key follows the clock.
void CRenderSkinn::ResetLayer(TLayer& layer, bool loop) {
  layer.key = 0;
  layer.fixedKey = -1;
  layer.start = -1;
  layer.loop = loop;
  layer.finished = false;
}

int CRenderSkinn::SetAnimation(const char* file, int layer, bool loop) {
  if (layer < 0 || layer >= kAnimLayers) return 0;
  ClearAnimation(layer);
  if (!file || !*file || !HasResourceManager()) return 0;
  const int id = ResourceManager().FindFile(file);
  if (id < 0) return 0;
  int size = 0;
  const void* bytes = ResourceManager().Attach(id, &size);
  if (!bytes) return 0;
  TLayer& l = layers_[layer];
  // Stored before parsing, so that ClearAnimation detaches the file even when its content is
  // refused.
  l.fileId = id;
  auto anim = std::make_unique<TSkinAnimation>();
  // A refused file leaves the layer empty.
  if (ReadSkinAnimation(static_cast<const uint8_t*>(bytes), size_t(size), *anim))
    l.anim = std::move(anim);
  ResetLayer(l, loop);
  return l.anim ? l.anim->KeyCount() : 0;
}

// The layer's fileId stays -1, so there is nothing to detach later; the animation is parsed out of
// `data` during the call.
int CRenderSkinn::SetAnimationData(const uint8_t* data, size_t size, bool loop, int layer) {
  if (layer < 0 || layer >= kAnimLayers) return 0;
  ClearAnimation(layer);
  TLayer& l = layers_[layer];
  auto anim = std::make_unique<TSkinAnimation>();
  if (ReadSkinAnimation(data, size, *anim)) l.anim = std::move(anim);
  ResetLayer(l, loop);
  return l.anim ? l.anim->KeyCount() : 0;
}

void CRenderSkinn::ClearAnimation(int layer) {
  if (layer < 0 || layer >= kAnimLayers) return;
  TLayer& l = layers_[layer];
  if (l.fileId >= 0 && HasResourceManager()) ResourceManager().Detach(l.fileId);
  l.fileId = -1;
  l.anim.reset();
  ResetLayer(l, true);
}

bool CRenderSkinn::HasAnimation(int layer) const {
  return layer >= 0 && layer < kAnimLayers && layers_[layer].anim;
}

int CRenderSkinn::AnimationLength(int layer) const {
  if (!HasAnimation(layer) || layers_[layer].anim->times.empty()) return 0;
  return layers_[layer].anim->times.back();
}

int CRenderSkinn::CurrentKey(int layer) const {
  return HasAnimation(layer) ? layers_[layer].key : 0;
}

int CRenderSkinn::KeyCount(int layer) const {
  return HasAnimation(layer) ? layers_[layer].anim->KeyCount() : 0;
}

int CRenderSkinn::KeyTime(int layer, int key) const {
  if (!HasAnimation(layer) || key < 0 || key >= layers_[layer].anim->KeyCount()) return 0;
  return layers_[layer].anim->times[size_t(key)];
}

// Advance moves the start of a looping layer forward by whole laps, so this is the start of the
// current lap, not of the first.
int CRenderSkinn::LayerStart(int layer) const {
  return layer >= 0 && layer < kAnimLayers ? layers_[layer].start : -1;
}

// True when the layer has no animation, a fixed key or at most one key, or
// (limit < 0) has finished; with limit >= 0 once limit ms have passed since
// the start; otherwise once the time since the start passed the last key.
bool CRenderSkinn::IsAnimationDone(int layer, int limit) {
  if (!HasAnimation(layer)) return true;
  TLayer& l = layers_[layer];
  if (l.fixedKey >= 0 || l.anim->KeyCount() <= 1) return true;
  if (l.finished && limit < 0) return true;
  if (l.start < 0) return false;
  // Subtracted in 64 bits, as two int times can lie further apart than an int holds.
  const int64_t since = int64_t(EngineClock()) - l.start;
  if (limit >= 0) return since >= limit;
  // Asking can move the layer. A looping one wraps here and is reported done too; `finished` then
  // keeps the answer true for limit < 0 until the layer is reset.
  if (since > l.anim->times.back()) {
    int key;
    float h;
    Advance(layer, EngineClock(), key, h);  // fires the phases passed
    return true;
  }
  return false;
}

// Steps the stored key up to `now` and returns it with the fraction h towards the next key. With
// times 0, 100, 200, start 1000 and now 1450 in a loop, t is 450: keys 0 and 1 are passed, two
// laps are taken off, start becomes 1400 and t 50, which gives key 0 and h 0.5.
void CRenderSkinn::Advance(int index, int now, int& key, float& h) {
  TLayer& l = layers_[index];
  const TSkinAnimation& a = *l.anim;
  const int keys = a.KeyCount();
  if (l.start < 0) l.start = now;
  h = 0;
  if (l.fixedKey >= 0) {
    key = std::min(l.fixedKey, keys - 1);
    return;
  }
  if (keys <= 1) {
    key = 0;
    return;
  }
  int64_t t = int64_t(now) - l.start;
  for (;;) {
    if (l.key + 1 >= keys) {
      l.finished = true;
      const int64_t last = a.times.back();
      if (!l.loop) {
        // Pinning the last key makes later calls return it early, and makes IsAnimationDone answer
        // true whatever the limit.
        l.fixedKey = l.key = keys - 1;
        key = l.key;
        return;
      }
      if (last <= 0) {  // a loop of no length never leaves the wrap: key 0 holds
        l.key = 0;
        key = 0;
        return;
      }
      // Whole laps at once: a long pause between evaluations costs nothing.
      const int64_t laps = std::max<int64_t>(1, t / last);
      l.key = 0;
      l.start = int(std::clamp<int64_t>(l.start + laps * last, INT32_MIN, INT32_MAX));
      t -= laps * last;
      continue;
    }
    // The comparison is strict: at exactly the next key's time the layer stays on this key with h
    // = 1, which is the same pose.
    if (a.times[size_t(l.key + 1)] < t) {
      // Called before the step, with the key being left. The last key is not reported, since
      // reaching it wraps or ends the animation.
      if (phaseHook_) phaseHook_(phaseData_, index, l.key);
      ++l.key;
      continue;
    }
    break;
  }
  key = l.key;
  const int64_t from = a.times[size_t(key)], to = a.times[size_t(key + 1)];
  // Keys with equal or falling times would divide by zero or less, so they go straight to the next
  // key; the clamp covers a time before `from`.
  h = to > from ? std::clamp(float(t - from) / float(to - from), 0.0f, 1.0f) : 1.0f;
}

void CRenderSkinn::EvaluateBones(int now) {
  // Starting from the model matrix puts it into every bone, including those no layer animates.
  for (TMatrix4& b : bones_) b = model_;
  TMatrix4 layer[kMaxBones];
  for (int li = 0; li < kAnimLayers; ++li) {
    if (!layers_[li].anim) continue;
    int key = 0;
    float h = 0;
    Advance(li, now, key, h);
    const TSkinAnimation& a = *layers_[li].anim;
    for (int i = 0; i < a.BoneCount(); ++i) {
      const TSkinAnimation::TBone& b = a.bones[size_t(i)];
      if (b.linked) {
        // Bones are computed in index order, so a parent must have a lower index than its child. A
        // higher slot still holds nothing, or a matrix from the previous layer.
        if (b.parent >= i) {
          Log(LogFatal, "Matrix link defined before!");
          layer[i] = TMatrix4::Identity();
        } else {
          layer[i] = KeyToMatrix(b.keys[0]).Then(layer[b.parent]);
        }
      } else {
        const int n = int(b.keys.size());
        // A bone may have fewer matrices than the animation has keys. With n = 2 and key 5 both
        // indices clamp to 1, so it holds its last matrix.
        layer[i] =
            Lerp(b.keys[size_t(std::min(key, n - 1))], b.keys[size_t(std::min(key + 1, n - 1))], h);
      }
      // Layers accumulate: each one's matrix goes in front of what the earlier layers and the
      // model matrix gave.
      bones_[i] = layer[i].Then(bones_[i]);
    }
  }
}

// Needed after the bones change and before SkinRange, which reads skinMatrices_ rather than
// bones_.
void CRenderSkinn::PrepareSkinMatrices() {
  for (int b = 0; b < kMaxBones; ++b) {
    float* out = skinMatrices_[b];
    const float(*m)[4] = bones_[b].m;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 3; ++c) out[r * 3 + c] = m[r][c];
    float normal[3][3];
    NormalMatrix(bones_[b], normal);
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) out[12 + r * 3 + c] = normal[r][c];
    for (int i = 21; i < 24; ++i) out[i] = 0;
  }
}

namespace {

// Skins `count` vertices of mesh kind `kKind`: the influences' matrices are
// blended by weight (whole vectors of 24 floats), then the position and the
// normal transformed once; `palette` holds each palette position's matrices.
template <int kKind>
void SkinVertices(const uint8_t* src, uint8_t* dst, int count, const float* const* palette,
                  int entries) {
  constexpr int stride = kKind == 1 ? 36 : kKind == 2 ? 40 : 44;
  // A palette position past the end is clamped to the last entry, so `entries` must be at least 1;
  // SkinRange returns early for 0.
  const int lastEntry = entries - 1;
  for (int v = 0; v < count; ++v, src += stride, dst += stride) {
    float p[3], q[3];
    memcpy(p, src, 12);
    memcpy(q, src + 12, 12);
    alignas(32) float m[24];
    const float* a = palette[std::min<int>(src[32], lastEntry)];
    if constexpr (kKind == 1) {
      for (int i = 0; i < 24; ++i) m[i] = a[i];
    } else {
      float w[3];
      memcpy(w, src + 36, 4);
      const float* b = palette[std::min<int>(src[33], lastEntry)];
      if constexpr (kKind == 2) {
        w[1] = 1 - w[0];
        for (int i = 0; i < 24; ++i) m[i] = w[0] * a[i] + w[1] * b[i];
      } else {
        memcpy(w + 1, src + 40, 4);
        // The file stores one weight fewer than the influences: 0.5 and 0.3 leave 0.2 for the
        // third. The weights then sum to 1, so a vertex whose bones agree moves just as with one
        // bone.
        w[2] = 1 - w[0] - w[1];
        const float* c = palette[std::min<int>(src[34], lastEntry)];
        for (int i = 0; i < 24; ++i) m[i] = w[0] * a[i] + w[1] * b[i] + w[2] * c[i];
      }
    }
    float out[6];
    for (int c = 0; c < 3; ++c) {
      // The vertex is a row vector: floats 0 to 8 rotate and scale it, and 9 to 11 add the
      // translation. The normal below takes no translation.
      out[c] = p[0] * m[c] + p[1] * m[3 + c] + p[2] * m[6 + c] + m[9 + c];
      out[3 + c] = q[0] * m[12 + c] + q[1] * m[15 + c] + q[2] * m[18 + c];
    }
    memcpy(dst, out, 24);
  }
}

}  // namespace

void CRenderSkinn::SkinRange(TSkinMeshItem& mesh, const TSkinBatch& batch) {
  const float* palette[kMaxPalette];
  const int entries = int(std::min(batch.palette.size(), size_t(kMaxPalette)));
  for (int e = 0; e < entries; ++e) {
    const int bone = batch.palette[size_t(e)];
    if (bone >= kMaxBones) {
      // Only 60 bone blocks exist: a higher index addresses none.
      Log(LogFatal, "Bad matrix index %i", bone);
      // Leaving here keeps the batch's vertices as they were last written.
      return;
    }
    palette[e] = skinMatrices_[bone];
  }
  // The run is cut to the mesh's vertices, so a batch range beyond them cannot reach outside
  // either buffer.
  const int first = std::clamp(batch.firstVertex, 0, mesh.vertexCount);
  const int count = std::min(batch.vertexCount, mesh.vertexCount - first);
  if (entries == 0 || count <= 0) return;
  const int stride = ModelVertexSize(mesh.kind);
  const uint8_t* src = mesh.rest.data() + size_t(first) * size_t(stride);
  uint8_t* dst = mesh.vertices.data.data() + size_t(first) * size_t(stride);
  switch (mesh.kind) {
    case 1:
      SkinVertices<1>(src, dst, count, palette, entries);
      break;
    case 2:
      SkinVertices<2>(src, dst, count, palette, entries);
      break;
    default:
      SkinVertices<3>(src, dst, count, palette, entries);
  }
}

void CRenderSkinn::SkinAll() {
  CResourceItemSkinn* item = body_ ? body_->Item() : nullptr;
  if (!item) return;
  PrepareSkinMatrices();
  for (TSkinMeshItem& mesh : item->meshes) {
    if (!mesh.present) continue;
    for (const std::vector<TSkinBatch>& list : mesh.batches)
      for (const TSkinBatch& batch : list)
        if (!batch.palette.empty()) SkinRange(mesh, batch);
  }
}

// Draw does not evaluate the layers itself, so without this call the bones stay as they were.
void CRenderSkinn::Update() { EvaluateBones(EngineClock()); }

namespace {

void DrawSkinned(const TSkinMeshItem& mesh, int first, int count, bool gl) {
  if (!gl) return;
  BindVertexBuffer(mesh.vertices);
  BindVertexBuffer(mesh.indices);
  DrawRange(first, count);
  DrawList().CountDraw(count);
}

}  // namespace

void CRenderSkinn::Draw() {
  if (!body_) return;
  CResourceItemSkinn* item = body_->Item();
  if (!item) return;
  PrepareSkinMatrices();
  const bool gl = DrawList().GlEnabled();
  if (gl) {
    // The bones already contain the model matrix; loading it here as well would apply it twice.
    LoadMatrices(TMatrix4::Identity(), false);
    glColor4f(1, 1, 1, 1);
    glFrontFace(GL_CCW);
    glCullFace(GL_FRONT);
  }
  item->locked = true;
  const int materials = int(body_->Materials().size());
  for (TSkinMeshItem& mesh : item->meshes) {
    if (!mesh.present) continue;
    for (int m = 0; m < int(mesh.batches.size()); ++m) {
      if (mesh.batches[size_t(m)].empty()) continue;
      if (gl) {
        // BuildItem makes at least one batch list even for a body without materials, and that list
        // is drawn with no texture bound.
        if (m < materials)
          ApplyModelMaterial(body_->Materials()[size_t(m)], body_->MaterialTexture(m));
        else
          glBindTexture(GL_TEXTURE_2D, 0);
        // Set after the material, so the depth state holds whatever the material applied.
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
      }
      // Skinned on the CPU, the batches of a material need no palette of
      // their own in GL: their vertices are skinned, then drawn in one
      // call over their adjoining indices.
      int first = -1, count = 0;
      for (const TSkinBatch& batch : mesh.batches[size_t(m)]) {
        if (batch.palette.empty()) continue;
        SkinRange(mesh, batch);
        // A run 0-5 followed by a batch at index 6 grows to cover both; one starting at 9 first
        // draws the run, then begins a new one.
        if (first >= 0 && batch.firstIndex != first + count) {
          DrawSkinned(mesh, first, count, gl);
          first = -1;
        }
        if (first < 0) first = batch.firstIndex, count = 0;
        count += batch.indexCount;
      }
      if (first >= 0) DrawSkinned(mesh, first, count, gl);
    }
  }
  item->locked = false;
}
