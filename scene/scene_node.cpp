/*
 * Keeps the tree of scene nodes and drives a node through ownership, visibility, movement and
 * transforms. A node holds at most one object per type, plus a property record that movement
 * writes and the transform reads. In a frame, NodePass moves the node and ticks its objects, and
 * ComputeTransform builds matrices from the parent downwards. Structural changes detach a node
 * before unregistering it, because Detach needs the scene pointer that Unregister clears. Show and
 * Hide spread to children that inherit visibility and, through camera names, to other nodes of the
 * scene. The form of a node's name decides whether it is deleted with its parent or only let go.
 */
#include "scene/scene_node.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "engine/engine_clock.h"
#include "engine/log.h"
#include "props/props_manager.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"

namespace {

// Clears a node's busy flag however show or hide is left.
struct TBusyGuard {
  bool& busy;
  explicit TBusyGuard(bool& flag) : busy(flag) { busy = true; }
  ~TBusyGuard() { busy = false; }
};

// While this is null, nodes with a step table stay where they are, because AdvanceMovement has no
// frame to look up.
TNodeFrameStepQuery g_frameStepQuery = nullptr;

// Numbers of the auto names of live nodes.
std::unordered_set<uint32_t>& AutoNumbers() {
  static std::unordered_set<uint32_t> numbers;
  return numbers;
}
// Zero is skipped when numbers are handed out, since autoNumber_ uses 0 for having no auto name.
uint32_t g_nextAutoNumber = 1;

char* CopyText(const char* text) {
  size_t n = strlen(text);
  char* copy = static_cast<char*>(PropsAlloc(n + 1));
  memcpy(copy, text, n + 1);
  return copy;
}

}  // namespace

// Gives the node a fresh number and releases the one it had. The counter moves on and skips
// numbers of live nodes, so even after it wraps round no two live nodes share one. Number 26
// becomes ":0000001a", and the leading colon makes IsUnownedNodeName true for it.
std::string CSceneNode::MakeAutoName() {
  auto& used = AutoNumbers();
  if (autoNumber_) used.erase(autoNumber_);
  while (g_nextAutoNumber == 0 || used.count(g_nextAutoNumber)) ++g_nextAutoNumber;
  autoNumber_ = g_nextAutoNumber++;
  used.insert(autoNumber_);
  char name[16];
  snprintf(name, sizeof name, ":%08x", autoNumber_);
  return name;
}

void SetNodeFrameStepQuery(TNodeFrameStepQuery query) { g_frameStepQuery = query; }

// The ownership rule in one place: a missing, empty or colon-led name means the creator owns the
// node, unless ownedByScene_ says otherwise.
bool IsUnownedNodeName(const char* name) { return !name || name[0] == 0 || name[0] == ':'; }

CSceneNode::CSceneNode() : props_(&PropsSchema<TPropsNode>) {
  world_ = TMatrix4::Identity();
  scrolled_ = world_;
}

// Children go first, then the objects, and the node leaves its parent and scene last, so the scene
// pointer is still valid while objects are being deleted.
CSceneNode::~CSceneNode() {
  // Children by the ownership rule: named ones go with this node, the
  // others belong to their creators and are only let go.
  while (!children_.empty()) {
    // Taking the last child until the list is empty works because both branches remove the child
    // from children_.
    CSceneNode* child = children_.back();
    if (IsUnownedNodeName(child->Name()) && !child->ownedByScene_) {
      child->Detach();
      child->Unregister();
    } else {
      delete child;  // removes itself from children_
    }
  }
  object2D_ = text_ = nullptr;
  std::vector<CSceneObject*> objects;
  // The list is emptied before the objects are deleted, so an object destructor that asks this
  // node for its objects finds none instead of half-deleted ones.
  objects.swap(objects_);
  if (scene_) scene_->RemoveFromClickOrder(this);
  for (CSceneObject* object : objects) delete object;
  Detach();
  if (scene_) scene_->UnregisterNode(this);
  scene_ = nullptr;
  if (autoNumber_) AutoNumbers().erase(autoNumber_);
}

// Never returns null, so callers can compare the result directly. The text belongs to the property
// record and must not be freed by the caller.
const char* CSceneNode::Name() const {
  const TPropsNode* p = Props();
  return p && p->Name ? p->Name : "";
}

// Replaces the record but keeps the node's name, under which the scene finds it: a record named
// "b" given to node "a" has its name changed to "a". The first record a node gets keeps its own
// name.
void CSceneNode::TakeProps(TPropsNode* record) {
  TPropsNode* old = Props();
  if (old && record != old && strcmp(record->Name ? record->Name : "", Name()) != 0) {
    free(record->Name);
    record->Name = CopyText(Name());
  }
  props_.SetProps(record);
}

// ---- tree structure ----

void CSceneNode::Detach() {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
  } else if (scene_) {
    scene_->RemoveRoot(this);
  }
}

// Sets the scene for the whole subtree, so a node and its descendants stay in the same scene. A
// null scene is allowed and registers nothing.
void CSceneNode::Register(CScene* scene) {
  scene_ = scene;
  if (scene) scene->RegisterNode(this);
  for (CSceneNode* child : children_) child->Register(scene);
}

void CSceneNode::Unregister() {
  if (scene_) scene_->UnregisterNode(this);
  scene_ = nullptr;
  for (CSceneNode* child : children_) child->Unregister();
}

// Appends `child`, taking it from its previous parent or scene first; a node that is already a
// child here moves to the end. Returns false, with the tree unchanged, if the child is this node
// or one of its ancestors.
bool CSceneNode::AddChild(CSceneNode* child, bool report) {
  for (CSceneNode* at = this; at; at = at->parent_) {
    if (at == child) {
      if (report) Log(LogFatal, "Could not add child node, cyclic check failed.");
      return false;
    }
  }
  // Detach finds the scene's root list through scene_, so it has to run before Unregister clears
  // that pointer.
  child->Detach();
  child->Unregister();
  children_.push_back(child);
  child->parent_ = this;
  child->Register(scene_);
  return true;
}

void CSceneNode::MakeRoot(CScene* scene) {
  Detach();
  Unregister();
  Register(scene);
  if (scene) scene->AddRoot(this);
}

// Works from the leaves up. An unowned node is let go, but its children have been handled by then.
// The node may be deleted on return, so callers must not touch it again.
void CSceneNode::DestroyTree() {
  for (size_t i = children_.size(); i-- > 0;) {
    // Destroying one child can take others with it, so the index is checked again against the
    // current size.
    if (i < children_.size()) children_[i]->DestroyTree();
  }
  if (!IsUnownedNodeName(Name()) || ownedByScene_) {
    delete this;
  } else {
    Detach();
    Unregister();
  }
}

// ---- objects ----

bool CSceneNode::AddObject(CSceneObject* object) {
  int type = object->Type();
  CSceneObject* existing = GetObject(type);
  if (existing) {
    if (existing == object) return true;
    // The new object is deleted and the existing one stays, so after a false result the caller's
    // pointer is dead. The type was read beforehand because the message still needs it.
    delete object;
    Log(LogFatal, "Object '%i' already added to node '%s'.", type, Name());
    return false;
  }
  objects_.push_back(object);
  object->node_ = this;
  if (type == ObjectTypeObject2D) object2D_ = object;
  if (type == ObjectTypeText) text_ = object;
  if (scene_ && (type == ObjectTypeClickMap || type == ObjectTypeClickMapItem))
    scene_->UpdateClickOrder(this);
  return true;
}

// Creates an object with a fresh record from its loader's schema. Type 0 gives null without an
// error; a bad number, an unregistered type or a type already present is logged as fatal.
CSceneObject* CSceneNode::AddObjectOfType(int type) {
  if (type >= ObjectTypeCount || type < 0) {
    Log(LogFatal, "Invalid object type %i.", type);
    return nullptr;
  }
  if (type == 0) return nullptr;
  CSceneObjectLoader* loader = SceneObjectLoaders().ById(type);
  if (!loader) {
    Log(LogFatal, "Object %i not registered.", type);
    return nullptr;
  }
  if (GetObject(type)) {
    Log(LogFatal, "Object %i already exists in the node.", type);
    return nullptr;
  }
  // A loader may make no object, in which case no record is created.
  CSceneObject* object = loader->CreateObject();
  if (!object) return nullptr;
  object->SetProps(::Props().NewRecord(*loader->Schema()));
  object->SetDirty(true);
  return AddObject(object) ? object : nullptr;
}

CSceneObject* CSceneNode::GetObject(int type) const {
  for (CSceneObject* object : objects_)
    if (object->Type() == type) return object;
  return nullptr;
}

void* CSceneNode::GetObjectProps(int type) const {
  CSceneObject* object = GetObject(type);
  return object ? object->GetProps() : nullptr;
}

void CSceneNode::DestroyObject(int type) {
  CSceneObject* object = GetObject(type);
  if (!object) return;
  // Taken out of the list and the shortcuts before the click order is updated, so the scene sees
  // the node without the object, and the object is deleted last.
  objects_.erase(std::find(objects_.begin(), objects_.end(), object));
  if (object == object2D_) object2D_ = nullptr;
  if (object == text_) text_ = nullptr;
  if (scene_ && (type == ObjectTypeClickMap || type == ObjectTypeClickMapItem))
    scene_->UpdateClickOrder(this);
  delete object;
}

// ---- visibility ----

void CSceneNode::Show(int argument) {
  const TPropsNode* p = Props();
  if (p && p->Camera && p->Camera[0] && scene_) {
    CSceneNode* camera = scene_->FindNode(p->Camera);
    if (camera && !camera->visible_) return;
  }
  // Stops endless recursion when showing an object or a bound node leads back here. A Show or Hide
  // of this node during its own Show is dropped, not queued.
  if (busy_) return;
  visible_ = true;
  TBusyGuard guard(busy_);
  bool hasCamera = false;
  for (size_t i = 0; i < objects_.size(); ++i) {
    CSceneObject* object = objects_[i];
    object->Show(argument);
    object->SetDirty(false);
    if (object->Type() == ObjectTypeCamera) hasCamera = true;
  }
  // Walks a copy, since showing a child may change children_.
  std::vector<CSceneNode*> children = children_;
  for (CSceneNode* child : children)
    if (child->Props() && child->Props()->InheritVisibility) child->Show(argument);
  // Showing a camera hides the other camera nodes and shows the automatic nodes bound to this one.
  // The nodes are collected first because these calls may change the scene's map while it is being
  // walked.
  if (hasCamera && scene_) {
    std::vector<CSceneNode*> others;
    for (CSceneNode* node : scene_->Nodes())
      if (node != this) others.push_back(node);
    for (CSceneNode* node : others) {
      if (node->GetObject(ObjectTypeCamera)) {
        node->Hide();
      } else {
        const TPropsNode* np = node->Props();
        if (np && np->Automatic && np->Camera && CompareStringNoCase(np->Camera, Name()) == 0)
          node->Show(kShowPlain);
      }
    }
  }
}

// Has no camera check, unlike Show, so a node can be hidden whatever its camera's state.
void CSceneNode::Hide() {
  if (busy_) return;
  visible_ = false;
  TBusyGuard guard(busy_);
  bool hasCamera = false;
  for (size_t i = 0; i < objects_.size(); ++i) {
    objects_[i]->Hide();
    if (objects_[i]->Type() == ObjectTypeCamera) hasCamera = true;
  }
  std::vector<CSceneNode*> children = children_;
  for (CSceneNode* child : children)
    if (child->Props() && child->Props()->InheritVisibility) child->Hide();
  // Hiding a camera hides all nodes bound to it by name, automatic or not, whereas Show brings
  // back just the automatic ones.
  if (hasCamera && scene_) {
    std::vector<CSceneNode*> bound;
    for (CSceneNode* node : scene_->Nodes()) {
      const TPropsNode* np = node->Props();
      if (node != this && np && np->Camera && CompareStringNoCase(np->Camera, Name()) == 0)
        bound.push_back(node);
    }
    for (CSceneNode* node : bound) node->Hide();
  }
}

// ---- geometry ----

bool CSceneNode::Bounds(bool withPosition, float& left, float& right, float& top, float& bottom) {
  bool any = false;
  for (CSceneObject* object : objects_) {
    float l, r, t, b;
    if (!object->GetBounds(l, r, t, b)) continue;
    if (!any) {
      left = l, right = r, top = t, bottom = b;
      any = true;
    } else {
      left = std::min(left, l);
      right = std::max(right, r);
      top = std::min(top, t);
      bottom = std::max(bottom, b);
    }
  }
  if (!any) return false;
  if (withPosition) {
    float edgeX, edgeY;
    // Edges calls back with withPosition false, so the two methods do not recurse any further.
    Edges(edgeX, edgeY);
    left += edgeX;
    right += edgeX;
    top += edgeY;
    bottom += edgeY;
  }
  return true;
}

namespace {

// Column and row (0, 1, 2) of a pivot type; out-of-range values count as
// LeftUp.
void PivotCell(int32_t type, int& column, int& row) {
  if (type < 0 || type > PivotRightDown) type = PivotLeftUp;
  column = type % 3;
  row = type / 3;
}

}  // namespace

// Gives the left top corner of the box as placed by its pivot. With PosX 300, a width of 100 and
// the middle column, left is 300 - 50 = 250; the right column gives 200. Without a box the
// position itself is returned.
void CSceneNode::Edges(float& left, float& top) {
  const TPropsNode* p = Props();
  left = p ? p->PosX : 0.0f;
  top = p ? p->PosY : 0.0f;
  if (!p) return;
  int column, row;
  PivotCell(p->PivotType, column, row);
  float l = 0, r = 0, t = 0, b = 0;
  if ((column || row) && !Bounds(false, l, r, t, b)) l = r = t = b = 0;
  left -= (r - l) * 0.5f * static_cast<float>(column);
  top -= (b - t) * 0.5f * static_cast<float>(row);
}

// A slot is reset when switched on, so it starts without values from an earlier run. Switching it
// off leaves its values, which ComputeTransform then skips. Slots out of range are ignored.
void CSceneNode::SetAnimSlot(int slot, bool active) {
  if (slot < 0 || slot >= kAnimSlots) return;
  if (active) slots_[slot].Reset();
  slots_[slot].active = active;
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->SetAnimSlot(slot, active);
}

// Lets the transform pass go through a hidden node to reach a visible descendant.
bool CSceneNode::VisibleInSubtree() const {
  if (visible_) return true;
  for (const CSceneNode* child : children_)
    if (child->VisibleInSubtree()) return true;
  return false;
}

// Needs the parent's matrix to be up to date, hence the walk from parent to child. Subtrees with
// nothing visible are skipped and keep the matrices of their last pass.
void CSceneNode::ComputeTransform(const TMatrix4& parentWorld) {
  const TPropsNode* p = Props();
  if (!p) return;
  int column, row;
  PivotCell(p->PivotType, column, row);
  float pivotX = 0, pivotY = 0;
  if (column || row) {
    float l, r, t, b;
    if (Bounds(false, l, r, t, b)) {
      pivotX = (r - l) * 0.5f * static_cast<float>(column);
      pivotY = (b - t) * 0.5f * static_cast<float>(row);
    }
  }
  pivotX += p->PivotX;
  pivotY += p->PivotY;
  float posX = p->PosX, posY = p->PosY;
  float scaleX = p->ScaleX, scaleY = p->ScaleY;
  float rotation = p->Rotation;
  // Active slots add to position, pivot and rotation but multiply the scale: a scale of 2 with
  // slots of 0.5 and 3 gives 3.
  for (const TNodeAnimSlot& slot : slots_) {
    if (!slot.active) continue;
    posX += slot.posX;
    posY += slot.posY;
    pivotX += slot.pivotX;
    pivotY += slot.pivotY;
    rotation += slot.rotation;
    scaleX *= slot.scaleX;
    scaleY *= slot.scaleY;
  }
  // Translate by minus the pivot, scale, rotate, translate by the position,
  // written out as one matrix.
  float c = 1.0f, sn = 0.0f;
  if (rotation != 0.0f) {
    double radians = rotation * 3.14159265358979323846 / 180.0;
    c = static_cast<float>(std::cos(radians));
    sn = static_cast<float>(std::sin(radians));
  }
  TMatrix4 local = TMatrix4::Identity();
  local.m[0][0] = scaleX * c;
  local.m[0][1] = scaleX * sn;
  local.m[1][0] = -scaleY * sn;
  local.m[1][1] = scaleY * c;
  // The translation makes the pivot land on the position whatever the scale and angle. With pivot
  // (50, 0), scale 2 and 90 degrees, the pivot is turned to (0, 100), and the -100 here brings it
  // back to the position.
  local.m[3][0] = -pivotX * scaleX * c + pivotY * scaleY * sn + posX;
  local.m[3][1] = -pivotX * scaleX * sn - pivotY * scaleY * c + posY;
  world_ = local.Then(parentWorld);
  const TSceneView& view = SceneView();
  float shiftX = -p->ScrollX * view.scrollX;
  float shiftY = -p->ScrollY * view.scrollY;
  scrolled_ = TMatrix4::Translate(shiftX, shiftY).Then(world_);
  if (keepOnScreen_) {
    float l, r, t, b;
    if (Bounds(true, l, r, t, b)) {
      l += shiftX, r += shiftX, t += shiftY, b += shiftY;
      const float m = keepMargin_;
      const float w = float(view.screenWidth), h = float(view.screenHeight);
      // The right edge is tested before the left, so a box too wide for the screen is aligned on
      // the right. With width 1920, margin 10 and a right edge at 1950, dx is -40.
      float dx = r > w - m ? w - m - r : l < m ? m - l : 0.0f;
      float dy = b > h - m ? h - m - b : t < m ? m - t : 0.0f;
      // The scrolled matrix ends in drawing coordinates, whose y is flipped.
      if (dx != 0 || dy != 0) scrolled_ = scrolled_.Then(TMatrix4::Translate(dx, -dy));
    }
  }
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->TransformChanged();
  // Children get world_ without the scroll shift, so the parent's scroll ratio is not added to
  // theirs.
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->VisibleInSubtree()) children_[i]->ComputeTransform(world_);
}

// ---- movement ----

void CSceneNode::Move(float dx, float dy, float speed) {
  if (dx == 0 && dy == 0) return;
  TNodeMovement& m = movement_;
  if (dx == 0) {
    m.dirX = 0;
    m.dirY = dy > 0 ? 1.0f : -1.0f;
  } else if (dy == 0) {
    m.dirX = dx > 0 ? 1.0f : -1.0f;
    m.dirY = 0;
  } else {
    float length = std::sqrt(dx * dx + dy * dy);
    m.dirX = dx / length;
    m.dirY = dy / length;
  }
  m.speed = speed;
  m.acceleration = 0;
  m.lastUpdate = EngineClock();
  m.moving = true;
  m.stopAtTarget = false;
}

void CSceneNode::MoveTo(float x, float y) {
  TPropsNode* p = Props();
  if (!p) return;
  p->PosX = std::trunc(p->PosX);
  p->PosY = std::trunc(p->PosY);
  Move(x - p->PosX, y - p->PosY, 1.0f);
  // Set after Move, which clears the flag.
  movement_.stopAtTarget = true;
  movement_.targetX = x;
  movement_.targetY = y;
}

// The table is kept by pointer, not copied, so it must outlive its use by this node. A count of 0
// or less returns the node to movement by speed.
void CSceneNode::SetStepTable(const float* steps, int count) {
  movement_.steps = count > 0 ? steps : nullptr;
  movement_.stepCount = count > 0 ? count : 0;
}

void CSceneNode::AdvanceMovement(int32_t now) {
  TNodeMovement& m = movement_;
  TPropsNode* p = Props();
  if (!m.moving || !p) return;
  // With a step table the distance comes from the current animation frame and the node's scale;
  // speed and clock play no part. A frame outside the table leaves the node in place for this
  // pass.
  if (m.steps) {
    int frame = -1;
    if (!g_frameStepQuery || !g_frameStepQuery(this, frame) || frame < 0 || frame >= m.stepCount)
      return;
    p->PosX += m.steps[frame] * m.dirX * p->ScaleX;
    p->PosY += m.steps[frame] * m.dirY * p->ScaleY;
  } else {
    int32_t dt = now - m.lastUpdate;
    if (dt == 0) return;
    // A clock that ran backwards counts as one tick, and a long pause as at most 300, so the node
    // does not jump. Speed is per 1000 ticks: 200 over 50 ticks moves 10.
    if (dt < 0) dt = 1;
    if (dt > 300) dt = 300;
    m.lastUpdate = now;
    p->PosX += m.dirX * m.speed / 1000.0f * static_cast<float>(dt);
    p->PosY += m.dirY * m.speed / 1000.0f * static_cast<float>(dt);
    m.speed += m.acceleration / 1000.0f * static_cast<float>(dt);
    if (m.speed <= 0) m.moving = false;
  }
  if (m.stopAtTarget) {
    // A step seldom ends exactly on the target, so passing it on either axis counts as arrival and
    // the position is then set to the target itself.
    bool reached = (m.dirX > 0 && p->PosX >= m.targetX) || (m.dirX < 0 && p->PosX <= m.targetX) ||
                   (m.dirY > 0 && p->PosY >= m.targetY) || (m.dirY < 0 && p->PosY <= m.targetY);
    if (reached) {
      p->PosX = m.targetX;
      p->PosY = m.targetY;
      m.moving = false;
    }
  }
}

void CSceneNode::NodePass(int32_t now) {
  AdvanceMovement(now);
  for (size_t i = 0; i < objects_.size(); ++i) {
    CSceneObject* object = objects_[i];
    // Tick runs before the flag is cleared, so the object can still see that its record changed.
    object->Tick();
    object->SetDirty(false);
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->NodePass(now);
}
