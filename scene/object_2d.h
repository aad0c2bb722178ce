#pragma once
// The Object2D scene object: a picture or frame animation of the archives
// drawn by a 2D renderer at the node's transform, layered as background,
// depth-sorted or on top, with five animation slots that change its
// picture, order, colour, deformation and tiling.

#include "scene/object_schemas.h"
#include "scene/scene_loaders.h"
#include "scene/scene_object.h"

class CRender2D;
class CResourceTexture;

// What one node animation slot contributes while active.
struct TObject2DSlot {
  bool active = false;
  int tileX = 1, tileY = 1;
  int levelOffset = 0, orderOffset = 0;
  int deform[8] = {0, 0, 0, 0, 0, 0, 0, 0};  // X1, Y1 .. X4, Y4
  int net = 1;
  float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
  int picture = -1;  // file id, -1 none
  void Reset() { *this = TObject2DSlot{}; }
};

class CSceneObject2D : public CSceneObject {
 public:
  static constexpr int kSlots = 5;

  explicit CSceneObject2D(CSceneObjectLoader* loader);
  ~CSceneObject2D() override;

  void Show(int argument) override;
  void Hide() override;
  bool IsDone(int limit) override;
  void SetAnimSlot(int slot, bool active) override;
  void ApplyAnimKey(int slot, int keyType, const void* key, int timeSinceKey, float weight) override;
  // With a renderer and the dirty flag set: the layer rule again.
  void Tick() override;
  void TransformChanged() override;
  CRenderBase* GetRender() override;
  bool GetOrderLevel(int& level) override;
  bool GetBounds(float& left, float& right, float& top, float& bottom) override;

  TPropsObject2D* Props2D() const { return Record<TPropsObject2D>(); }
  CRender2D* Renderer() const { return render_; }
  // A picture set by script commands in place of `Picture` (not owned;
  // nullptr: back to `Picture`). Takes effect at the next Show.
  void SetOverridePicture(CResourceTexture* picture);
  CResourceTexture* OverridePicture() const { return override_; }
  const TObject2DSlot& Slot(int slot) const { return slots_[slot]; }
  int CurrentPicture() const { return currentPicture_; }

 private:
  struct TCombined {
    int picture = -1;
    int net = 1, tileX = 1, tileY = 1;
    float red = 1, green = 1, blue = 1, alpha = 1;
    int levelOffset = 0, orderOffset = 0;
    int deform[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  };
  TCombined Combine() const;
  void ApplyLayerRule();
  // Points the renderer at the picture for `picture` (-1: the override or
  // `Picture`).
  void UsePicture(int picture);
  int PictureFileId() const;  // of `Picture`, -1 when none (missing: fatal)

  CRender2D* render_ = nullptr;
  CResourceTexture* override_ = nullptr;
  TObject2DSlot slots_[kSlots];
  int currentPicture_ = -1;
  int renderLevel_ = 0, renderOrder_ = 0;
  bool sizeKnown_ = false;
  float width_ = 0, height_ = 0;
};

// The Object2D loader that makes CSceneObject2D objects.
class CSceneObject2DDrawLoader : public CSceneObject2DLoader {
 public:
  CSceneObject* CreateObject() override;
};

// Puts the loaders of the drawing Object2D and the playing Sound object in
// the registry and installs the frame query of stepped movement.
void RegisterObject2DAndSoundLoaders();
