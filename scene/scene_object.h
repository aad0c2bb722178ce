#pragma once
// The base of every typed object that a scene node carries, and the
// record-only variant that holds node and scene header records.

#include "props/props_schema.h"

class CRenderBase;
class CSceneNode;
class CSceneObjectLoader;

// Object type numbers used by nodes, scripts and the loader table.
enum TSceneObjectType : int {
  ObjectTypeNone = 0,
  ObjectTypeObject2D = 1,
  ObjectTypeText = 2,
  ObjectTypeAnimSet = 3,
  ObjectTypeClickMapItem = 4,
  ObjectTypeClickMap = 5,
  ObjectTypeWalkLevel = 6,
  ObjectTypeWalkMap = 7,
  ObjectTypeWalkSound = 8,
  ObjectTypeVirtChar = 9,
  ObjectTypeChar2D = 10,
  ObjectTypeChar3D = 11,
  ObjectTypeObject3D = 12,
  ObjectTypeCamera = 13,
  ObjectTypeLight = 14,
  ObjectTypeAnimSet3D = 15,
  ObjectTypeCharPos2D = 16,
  ObjectTypeSound = 17,
  ObjectTypeVideo = 18,
  ObjectTypeCharPos3D = 19,
  ObjectTypeWalk3DMap = 20,
  ObjectTypeWalk3DSound = 21,
  ObjectTypeShadowCaster = 22,
  ObjectTypeFog = 23,
  ObjectTypeCount = 24,  // ids are 1 .. ObjectTypeCount - 1
};

// One extra object a scene object may own (a character, a model list ...),
// destroyed with it.
class CSceneObjectAux {
 public:
  virtual ~CSceneObjectAux() = default;
};

// Show arguments with a fixed meaning; other values are object-specific.
constexpr int kShowPlain = -2;
constexpr int kShowEndState = -1;

class CSceneObject {
 public:
  // A new, hidden object without record. `loader` may be null only for the
  // record-only holders.
  explicit CSceneObject(CSceneObjectLoader* loader);
  CSceneObject(const CSceneObject&) = delete;
  CSceneObject& operator=(const CSceneObject&) = delete;

  // The fourteen operations, in slot order.
  virtual ~CSceneObject();                          // 1 releases the record and the aux object
  virtual void SetProps(void* record);              // 2 takes ownership of `record`
  virtual void* GetProps();                         // 3
  virtual void Show(int argument);                  // 4
  virtual void Hide();                              // 5
  virtual bool IsDone(int limit);                   // 6 true by default
  virtual void SetAnimSlot(int slot, bool active);  // 7
  virtual void ApplyAnimKey(int slot, int keyType, const void* key, int timeSinceKey,
                            float weight);  // 8
  virtual void Tick();                      // 9 dirty and visible: Hide, Show(-2)
  virtual void TransformChanged();          // 10
  virtual CRenderBase* GetRender();         // 11
  virtual bool GetId(int& id);              // 12
  virtual bool GetOrderLevel(int& level);   // 13
  virtual bool GetBounds(float& left, float& right, float& top, float& bottom);  // 14

  // The object type number (the loader's id; 0 for record-only holders).
  int Type() const;
  CSceneObjectLoader* Loader() const { return loader_; }
  const TPropsStructDef* Schema() const { return schema_; }
  void SetSchema(const TPropsStructDef* schema) { schema_ = schema; }
  CSceneNode* Node() const { return node_; }
  bool Dirty() const { return dirty_; }
  void SetDirty(bool dirty) { dirty_ = dirty; }
  // Typed view of the record; the caller knows the type.
  template <class T>
  T* Record() const {
    return static_cast<T*>(props_);
  }
  // Replaces the owned auxiliary object (the old one is destroyed).
  void SetAux(CSceneObjectAux* aux);
  CSceneObjectAux* Aux() const { return aux_; }

 protected:
  CSceneObjectLoader* loader_;
  const TPropsStructDef* schema_ = nullptr;
  void* props_ = nullptr;
  bool dirty_ = false;

 private:
  friend class CSceneNode;
  CSceneNode* node_ = nullptr;
  CSceneObjectAux* aux_ = nullptr;
};

// Holds one record of a fixed schema and does nothing else (node records,
// scene headers, Fog).
class CSceneObjectCommonProps : public CSceneObject {
 public:
  explicit CSceneObjectCommonProps(const TPropsStructDef* schema,
                                   CSceneObjectLoader* loader = nullptr);
  // Releases the record held and takes `record` (null: none).
  void SetProps(void* record) override;
  // Drops the record without releasing it and returns it.
  void* TakeProps();
};
