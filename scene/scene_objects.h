#pragma once
// The scene object classes of every type. Click and walk maps, positions,
// cameras, lights, fog, the shadow caster and video act here; the others
// hold their records until their own libraries give them behaviour.

#include "scene/anim_set.h"
#include "render/matrix4.h"
#include "scene/object_schemas.h"
#include "scene/scene_object.h"

struct TPropsData;

// ---- records only (their behaviour lives with the drawing, character,
// animation and sound code) ----
#define TG_RECORD_OBJECT(Name)                                          \
  class Name : public CSceneObject {                                    \
   public:                                                              \
    explicit Name(CSceneObjectLoader* loader) : CSceneObject(loader) {} \
  }
TG_RECORD_OBJECT(CSceneObjectRecordText);
TG_RECORD_OBJECT(CSceneObjectChar2D);
TG_RECORD_OBJECT(CSceneObjectChar3D);
TG_RECORD_OBJECT(CSceneObjectCharVirt);
TG_RECORD_OBJECT(CSceneObjectRecord3D);
TG_RECORD_OBJECT(CSceneObjectRecordAnimSet3D);
TG_RECORD_OBJECT(CSceneObjectCharPos2D);
TG_RECORD_OBJECT(CSceneObjectCharPos3D);
// Stand-ins until the 2D and sound libraries replace their loaders.
TG_RECORD_OBJECT(CSceneObjectRecord2D);
TG_RECORD_OBJECT(CSceneObjectRecordSound);
#undef TG_RECORD_OBJECT

// ---- click and walk maps ----
class CSceneObjectClickMapBase : public CSceneObject {
 public:
  explicit CSceneObjectClickMapBase(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  // Redraw the grid of the object's kind, unless the scene is loading.
  void Show(int argument) override;
  void Hide() override;
  // The fifteenth operation: the map's Data.
  virtual TPropsData* GetData() = 0;

 protected:
  void RedrawGrid();
};

class CSceneObjectClickMapItem : public CSceneObjectClickMapBase {
 public:
  explicit CSceneObjectClickMapItem(CSceneObjectLoader* loader)
      : CSceneObjectClickMapBase(loader) {}
  bool GetId(int& id) override;
  bool GetOrderLevel(int& level) override;  // z_level
  TPropsData* GetData() override;
  TPropsClickMapItem* Item() const { return Record<TPropsClickMapItem>(); }
};

// ClickMap, WalkMap, WalkSound, Walk3DMap, Walk3DSound (told apart by type).
class CSceneObjectClickMap : public CSceneObjectClickMapBase {
 public:
  explicit CSceneObjectClickMap(CSceneObjectLoader* loader) : CSceneObjectClickMapBase(loader) {}
  TPropsData* GetData() override;
  TPropsClickMap* Map() const { return Record<TPropsClickMap>(); }
};

class CSceneObjectWalkLevel : public CSceneObject {
 public:
  explicit CSceneObjectWalkLevel(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  bool GetId(int& id) override;
};

// ---- 3D scene state ----
class CSceneObjectCamera : public CSceneObject {
 public:
  explicit CSceneObjectCamera(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  // Sets the view and projection and makes this the scene's visible camera.
  void Show(int argument) override;
  bool GetId(int& id) override;
};

// Light and Fog: each shown one holds one of the eight light slots.
class CSceneObjectLight : public CSceneObject {
 public:
  explicit CSceneObjectLight(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  ~CSceneObjectLight() override;
  void Show(int argument) override;
  void Hide() override;
  int Slot() const { return slot_; }  // 1..8, or 0 when none

 private:
  void FreeSlot();
  int slot_ = 0;
};

class CSceneObjectShadowCaster : public CSceneObject {
 public:
  explicit CSceneObjectShadowCaster(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  void Show(int argument) override;
};

// Video nodes are read by the video command only; showing one is fatal.
class CSceneObjectVideo : public CSceneObject {
 public:
  explicit CSceneObjectVideo(CSceneObjectLoader* loader) : CSceneObject(loader) {}
  void Show(int argument) override;
};

// The projection of a camera record (fixed 4:3 aspect).
TMatrix4 CameraProjection(const TPropsCamera& camera);
// The camera's Matrix as a 4x4 view matrix.
TMatrix4 CameraView(const TPropsCamera& camera);

// Hotspot centres of the click grid, in scene pixels, for ids 1..254 (a
// point of (-1, -1) when the id has no cells); click items with HelpX or
// HelpY set give their help point instead.
struct TClickCentre {
  float x = -1, y = -1;
};
class CScene;
void ClickCentres(CScene& scene, TClickCentre (&centres)[255]);
