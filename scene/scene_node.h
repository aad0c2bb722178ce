#pragma once
// A node of a scene's tree: the common properties (TPropsNode), at most one
// typed object per type, children, visibility with camera and inheritance
// links, five animation slots, movement and the node's matrices.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ordered_map.h"
#include "props/props_schema.h"
#include "render/matrix4.h"
#include "scene/scene_object.h"

class CScene;

TG_ENUM_TABLE(PivotTypeNames, {"LeftUp", 0}, {"CenterUp", 1}, {"RightUp", 2}, {"LeftCenter", 3},
              {"Center", 4}, {"RightCenter", 5}, {"LeftDown", 6}, {"CenterDown", 7},
              {"RightDown", 8});

enum TPivotType : int32_t {
  PivotLeftUp = 0,
  PivotCenterUp,
  PivotRightUp,
  PivotLeftCenter,
  PivotCenter,
  PivotRightCenter,
  PivotLeftDown,
  PivotCenterDown,
  PivotRightDown,
};

struct TPropsNode {
  char* Name;
  char* Parent;
  bool Automatic;
  bool InheritVisibility;
  char* Camera;
  float PosX, PosY;
  float ScaleX, ScaleY;
  float ScrollX, ScrollY;
  int32_t PivotType;
  float PivotX, PivotY;
  float Rotation;
};
TG_PROPS_SCHEMA(TPropsNode, '\n', nullptr, TG_PROP(Name, String), TG_PROP(Parent, String),
                TG_PROP(Automatic, Bool, "0"), TG_PROP(InheritVisibility, Bool, "0"),
                TG_PROP(Camera, String), TG_PROP(PosX, Float, "0"), TG_PROP(PosY, Float, "0"),
                TG_PROP(ScaleX, Float, "1"), TG_PROP(ScaleY, Float, "1"),
                TG_PROP(ScrollX, Float, "1"), TG_PROP(ScrollY, Float, "1"),
                TG_PROP(PivotType, Enum, "LeftUp", PivotTypeNames), TG_PROP(PivotX, Float, "0"),
                TG_PROP(PivotY, Float, "0"), TG_PROP(Rotation, Float, "0"));

// What an animation set adds to the node while the slot is active.
struct TNodeAnimSlot {
  bool active = false;
  float posX = 0, posY = 0;
  float scaleX = 1, scaleY = 1;
  float pivotX = 0, pivotY = 0;
  float rotation = 0;
  void Reset() { *this = TNodeAnimSlot{active}; }
};

struct TNodeMovement {
  bool moving = false;
  bool stopAtTarget = false;
  float dirX = 0, dirY = 0;  // unit direction
  float speed = 0;           // pixels per second
  float acceleration = 0;    // pixels per second, per second
  int32_t lastUpdate = 0;    // engine time of the last step
  float targetX = 0, targetY = 0;
  const float* steps = nullptr;  // pixels per animation frame, or null
  int stepCount = 0;
};

// Asked each frame of a stepped movement: true when the node's 2D picture is
// about to show its next frame, with the current frame in `frame`. The 2D
// object code installs it; without it stepped movement stands still.
using TNodeFrameStepQuery = bool (*)(CSceneNode* node, int& frame);
void SetNodeFrameStepQuery(TNodeFrameStepQuery query);

class CSceneNode {
 public:
  static constexpr int kAnimSlots = 5;

  // Use CScene::CreateNode; a node made here has no record and no scene.
  CSceneNode();
  // Destroys the objects and the record; named children are destroyed with
  // it, ':' and unnamed children are only detached.
  ~CSceneNode();
  CSceneNode(const CSceneNode&) = delete;
  CSceneNode& operator=(const CSceneNode&) = delete;

  const char* Name() const;
  TPropsNode* Props() const { return props_.Record<TPropsNode>(); }
  // Takes ownership of `record` (the earlier one is released). The name
  // stays the node's name: an empty Name in `record` is replaced by it.
  void TakeProps(TPropsNode* record);

  CScene* Scene() const { return scene_; }
  CSceneNode* Parent() const { return parent_; }
  const std::vector<CSceneNode*>& Children() const { return children_; }
  const std::vector<CSceneObject*>& Objects() const { return objects_; }
  bool Visible() const { return visible_; }
  bool Defined() const { return defined_; }
  void SetDefined(bool defined) { defined_ = defined; }
  // Nodes the scene reader made (groups, parents named before their
  // section, sections without Name) belong to the scene whatever their name.
  bool OwnedByScene() const { return ownedByScene_; }
  void SetOwnedByScene(bool owned) { ownedByScene_ = owned; }

  // Attaches `child` as the last child. Refused (false) when `child` is
  // this node or one of its ancestors; with `report` that is fatal.
  bool AddChild(CSceneNode* child, bool report = true);
  // Detaches from any parent and appends to `scene`'s root list.
  void MakeRoot(CScene* scene);
  // Takes ownership of `object`; a second object of one type is fatal and
  // `object` is then destroyed. False when not added.
  bool AddObject(CSceneObject* object);
  // A new object of `type` with its schema's default record, dirty; null
  // after a fatal error or for type 0.
  CSceneObject* AddObjectOfType(int type);
  CSceneObject* GetObject(int type) const;
  void* GetObjectProps(int type) const;
  // Removes and destroys the object of `type`, if any.
  void DestroyObject(int type);
  CSceneObject* Object2D() const { return object2D_; }
  CSceneObject* TextObject() const { return text_; }

  void Show(int argument = kShowPlain);
  void Hide();

  // Union of the objects' bounds in node space, optionally moved to the
  // node's left and top edge. False when no object has bounds.
  bool Bounds(bool withPosition, float& left, float& right, float& top, float& bottom);
  // The node's left and top edge from its position, pivot and bounds.
  void Edges(float& left, float& top);

  // Animation slots (the node's five; objects hear of them too).
  TNodeAnimSlot& AnimSlot(int slot) { return slots_[slot]; }
  // Marks the slot active or not (resetting it when activated) and tells
  // every object.
  void SetAnimSlot(int slot, bool active);

  void Move(float dx, float dy, float speed);
  void MoveTo(float x, float y);
  void StopMoving() { movement_.moving = false; }
  TNodeMovement& Movement() { return movement_; }
  void SetStepTable(const float* steps, int count);
  // One frame of movement at engine time `now`.
  void AdvanceMovement(int32_t now);

  bool KeepOnScreen() const { return keepOnScreen_; }
  // `margin` (logical units) is kept free between the bounds and each edge.
  void SetKeepOnScreen(bool keep, float margin = 0) {
    keepOnScreen_ = keep;
    keepMargin_ = margin;
  }
  float KeepMargin() const { return keepMargin_; }
  const TMatrix4& WorldMatrix() const { return world_; }
  const TMatrix4& ScrolledMatrix() const { return scrolled_; }
  // The transform of this node and its subtree under `parentWorld`.
  void ComputeTransform(const TMatrix4& parentWorld);
  // Whether this node or a descendant is visible.
  bool VisibleInSubtree() const;

  // Movement, then every object's Tick (dirty flags cleared), then the
  // children in order.
  void NodePass(int32_t now);

  // Registration in the scene's name map (used by CScene).
  TTreeLink nameLink;

 private:
  friend class CScene;
  void Detach();                 // from the parent or the root list
  void Register(CScene* scene);  // this node and its subtree
  void Unregister();             // this node and its subtree
  void DestroyTree();            // the unload rule for this node's subtree
  std::string MakeAutoName();    // ":" and 8 hex digits, unique among live nodes

  CSceneObjectCommonProps props_;
  TMatrix4 world_;
  TMatrix4 scrolled_;
  bool defined_ = false;
  bool ownedByScene_ = false;
  CScene* scene_ = nullptr;
  CSceneNode* parent_ = nullptr;
  std::vector<CSceneNode*> children_;
  std::vector<CSceneObject*> objects_;
  bool visible_ = false;
  bool busy_ = false;
  bool keepOnScreen_ = false;
  float keepMargin_ = 0;
  TNodeAnimSlot slots_[kAnimSlots];
  TNodeMovement movement_;
  CSceneObject* object2D_ = nullptr;
  CSceneObject* text_ = nullptr;
  uint32_t autoNumber_ = 0;  // the number of an auto name, 0 when none
};

// True for names a scene does not own: empty or beginning with ':'.
bool IsUnownedNodeName(const char* name);
