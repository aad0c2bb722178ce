#pragma once
// A loaded scene: the header record, the tree of nodes by name, the root
// list in attach order, the click-order list, the click level, the visible
// camera and the three grids. Loaded scenes are kept in a global list in
// load order; the frame tick runs the node and transform passes over it.

#include <string>
#include <vector>

#include "engine/ordered_map.h"
#include "props/props_schema.h"
#include "render/matrix4.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "scene/walk_grid.h"

struct TPropsScene {
  int32_t DimX, DimY;
  int32_t PolDivX, PolDivY;
  float Walk3DX1, Walk3DX2, Walk3DY1, Walk3DY2;
  int32_t Walk3DDimX, Walk3DDimY;
};
TG_PROPS_SCHEMA(TPropsScene, '\n', nullptr, TG_PROP(DimX, Int, "0"), TG_PROP(DimY, Int, "0"),
                TG_PROP(PolDivX, Int, "4"), TG_PROP(PolDivY, Int, "4"),
                TG_PROP(Walk3DX1, Float, "0"), TG_PROP(Walk3DX2, Float, "0"),
                TG_PROP(Walk3DY1, Float, "0"), TG_PROP(Walk3DY2, Float, "0"),
                TG_PROP(Walk3DDimX, Int, "0"), TG_PROP(Walk3DDimY, Int, "0"));

// The logical screen and the 2D scroll position that node transforms use.
// The 2D renderer keeps the scroll position up to date.
struct TSceneView {
  float screenWidth = 1920.0f;
  float screenHeight = 1200.0f;
  float scrollX = 0.0f;
  float scrollY = 0.0f;
  // Scene pixels (y down) to drawing coordinates (y up).
  TMatrix4 ScreenMatrix() const;
};
TSceneView& SceneView();

class CScene {
 public:
  explicit CScene(const char* fileName);
  // Unloads first.
  virtual ~CScene();
  CScene(const CScene&) = delete;
  CScene& operator=(const CScene&) = delete;

  // Reads the scene file from the archives and builds the tree; the
  // automatic nodes are shown and the grids built. Warnings of the file go
  // to the log.
  void Load();
  // The same for a scene file already in memory (tools, fuzzing); FileName
  // keys are still looked up in the archives.
  void LoadFromMemory(const void* data, size_t size);
  // Destroys the nodes the scene owns, detaches the others, frees the
  // header and the grids, and leaves the list of loaded scenes.
  void Unload();

  CSceneNode* FindNode(const char* name) const;
  // Fatal "Node '%s' already in the scene." for a name in use (null then).
  // Null or empty `name` gives an auto name; null `parent` a root node.
  CSceneNode* CreateNode(const char* name, CSceneNode* parent);
  // An auto-named root node with deep copies of `source`'s record and
  // objects. It belongs to the caller.
  CSceneNode* CloneNode(const CSceneNode* source);

  // Cameras: shows the first node (in name order) whose camera has `id`;
  // nothing when `id` is already the visible camera's.
  void ShowCamera(int id);
  int VisibleCameraId() const { return visibleCamera_; }
  void SetVisibleCameraId(int id) { visibleCamera_ = id; }
  // Told when a camera node is shown; the scripted scene keeps the name.
  virtual void OnCameraShown(const char* nodeName);

  int ClickLevel() const { return clickLevel_; }
  void SetClickLevel(int level) { clickLevel_ = level; }
  const std::vector<CSceneNode*>& ClickOrder() const { return clickOrder_; }

  // Grids and their redraw from the map objects.
  WalkGrid& ClickGrid() { return clickGrid_; }
  WalkGrid& WalkGridOf() { return walkGrid_; }
  WalkGrid& WalkSoundGrid() { return walkSoundGrid_; }
  void BuildGrids();
  void DrawClickGrid();
  void DrawWalkGrid();
  void DrawWalkSoundGrid();
  bool Is3DWalk() const { return Header()->Walk3DDimX != 0; }

  const std::string& FileName() const { return fileName_; }
  TPropsScene* Header() const { return header_.Record<TPropsScene>(); }
  CSceneObjectCommonProps& HeaderHolder() { return header_; }
  bool Loading() const { return loading_; }
  void SetLoading(bool loading) { loading_ = loading; }
  const COrderedMap<CSceneNode, const char*>& Nodes() const { return nodes_; }
  const std::vector<CSceneNode*>& Roots() const { return roots_; }

  // Per-frame passes over this scene's roots.
  void NodePass(int32_t now);
  void TransformPass();

 private:
  friend class CSceneNode;
  void RegisterNode(CSceneNode* node);
  void UnregisterNode(CSceneNode* node);
  void AddRoot(CSceneNode* node);
  void RemoveRoot(CSceneNode* node);
  void UpdateClickOrder(CSceneNode* node);
  void RemoveFromClickOrder(CSceneNode* node);
  void SetDefaultHeader();
  void BeginLoad();
  void ReadFile(const void* data, size_t size);
  void FinishLoad();
  void ReadNodeSection(class CSceneLoad& parser, const char* sectionName);
  CSceneNode* GroupParent(const char* path);

  std::string fileName_;
  CSceneObjectCommonProps header_;
  bool loading_ = false;
  COrderedMap<CSceneNode, const char*> nodes_;
  std::vector<CSceneNode*> roots_;
  std::vector<CSceneNode*> clickOrder_;
  int clickLevel_ = -1;
  int visibleCamera_ = -1;
  WalkGrid walkGrid_;
  WalkGrid walkSoundGrid_;
  WalkGrid clickGrid_;
};

// Loaded scenes in load order.
const std::vector<CScene*>& LoadedScenes();
// The frame tick's passes over every loaded scene.
void RunNodePass(int32_t now);
void RunTransformPass();
