/*
 * Loads a scene file into a tree of named nodes, keeps the nodes findable by name and draws their
 * maps into walk, walk sound and click grids. Loading runs BeginLoad, ReadFile and FinishLoad in
 * that order: parse first, then show the automatic nodes, then build the grids, which depend on
 * what is visible. The name map, the root list and the click order are separate views of the same
 * nodes and must be kept in step. Loaded scenes also sit in a global list, which the per-frame
 * passes walk.
 */
#include "scene/scene.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "props/props_manager.h"
#include "props/scene_load.h"
#include "resources/resource_manager.h"
#include "scene/scene_loader.h"
#include "scene/scene_objects.h"

namespace {

// Never destroyed: scenes registered as static objects unload after the
// other statics are gone.
std::vector<CScene*>& SceneList() {
  static auto* scenes = new std::vector<CScene*>;
  return *scenes;
}

const char* NodeKey(const CSceneNode* node) { return node->Name(); }

// Grids larger than this many cells are left empty: no scene comes near it
// and a damaged header must not make the engine allocate gigabytes.
constexpr long long kMaxGridCells = 1LL << 24;

void DecodeInto(WalkGrid& grid, const TPropsData& data, int fillValue) {
  // A negative length is taken as 0; cast directly to size_t it would become a huge size.
  grid.DecodeData(data.bytes, data.length > 0 ? static_cast<size_t>(data.length) : 0,
                  static_cast<uint8_t>(fillValue));
}

// Sort key of a node in the click-order list: kind 0 for maps, 1 for items.
struct TClickKey {
  int kind;
  int a, b;
};

// Gives (0, 0, 0) for a main map, (0, 1, 0) for another map and (1, z_level, z) for an item. A
// node with both objects counts as a map; one with neither returns false and stays out of the
// click order.
bool ClickKeyOf(const CSceneNode* node, TClickKey& key) {
  if (auto* map = static_cast<CSceneObjectClickMap*>(node->GetObject(ObjectTypeClickMap))) {
    key = {0, map->Map() && map->Map()->IsMain ? 0 : 1, 0};
    return true;
  }
  if (auto* item =
          static_cast<CSceneObjectClickMapItem*>(node->GetObject(ObjectTypeClickMapItem))) {
    const TPropsClickMapItem* r = item->Item();
    key = {1, r ? r->z_level : 0, r ? r->z : 0};
    return true;
  }
  return false;
}

}  // namespace

// Flips the vertical axis: y becomes screenHeight - y, so with a height of 600 a y of 100 becomes
// 500.
TMatrix4 TSceneView::ScreenMatrix() const {
  TMatrix4 m = TMatrix4::Identity();
  m.m[1][1] = -1.0f;
  m.m[3][1] = screenHeight;
  return m;
}

TSceneView& SceneView() {
  static TSceneView view;
  return view;
}

const std::vector<CScene*>& LoadedScenes() { return SceneList(); }

void RunNodePass(int32_t now) {
  std::vector<CScene*>& scenes = SceneList();
  // The index and the size read anew each round allow a scene to be loaded during the pass;
  // growing the vector would invalidate iterators.
  for (size_t i = 0; i < scenes.size(); ++i) scenes[i]->NodePass(now);
}

void RunTransformPass() {
  std::vector<CScene*>& scenes = SceneList();
  for (size_t i = 0; i < scenes.size(); ++i) scenes[i]->TransformPass();
}

CScene::CScene(const char* fileName)
    : fileName_(fileName ? fileName : ""),
      header_(&PropsSchema<TPropsScene>),
      nodes_(&CSceneNode::nameLink, NodeKey, CompareString, true) {
  SetDefaultHeader();
}

CScene::~CScene() { Unload(); }

// A fresh default record stands in whenever no header was read, so code such as BuildGrids can use
// Header() without a null test.
void CScene::SetDefaultHeader() { header_.SetProps(Props().New<TPropsScene>()); }

void CScene::OnCameraShown(const char*) {}

// ---- the tree ----

CSceneNode* CScene::FindNode(const char* name) const { return name ? nodes_.Find(name) : nullptr; }

// Returns null only when a given name is taken. A null or empty name gets a generated one, and
// without a parent the node becomes a root of this scene.
CSceneNode* CScene::CreateNode(const char* name, CSceneNode* parent) {
  if (name && name[0] && FindNode(name)) {
    Log(LogFatal, "Node '%s' already in the scene.", name);
    return nullptr;
  }
  CSceneNode* node = new CSceneNode();
  TPropsNode* record = Props().New<TPropsNode>();
  // Declared outside the block because name points into it until the copy below is made.
  std::string autoName;
  if (!name || !name[0]) {
    // Also unique against names such as ":0000002a" given by hand.
    do autoName = node->MakeAutoName();
    while (FindNode(autoName.c_str()));
    name = autoName.c_str();
  }
  size_t n = strlen(name);
  record->Name = static_cast<char*>(PropsAlloc(n + 1));
  memcpy(record->Name, name, n + 1);
  // The record must be in place before the node joins the tree, since the name map takes its key
  // from node->Name().
  node->props_.SetProps(record);
  if (parent)
    parent->AddChild(node, true);
  else
    node->MakeRoot(this);
  return node;
}

// Copies one node with its objects, not its children. The clone starts as a root under a generated
// name, and objects without a loader or a schema are left out.
CSceneNode* CScene::CloneNode(const CSceneNode* source) {
  CSceneNode* node = CreateNode(nullptr, nullptr);
  if (!node || !source->Props()) return node;
  TPropsNode* copy = Props().Clone(source->Props());
  node->TakeProps(copy);
  for (CSceneObject* object : source->Objects()) {
    CSceneObjectLoader* loader = object->Loader();
    if (!loader || !object->Schema()) continue;
    // The source object's own loader makes the clone, so it gets the same class; its record is
    // then a separate copy.
    CSceneObject* clone = loader->CreateObject();
    if (!clone) continue;
    clone->SetProps(object->GetProps() ? Props().Copy(*object->Schema(), object->GetProps())
                                       : nullptr);
    clone->SetDirty(true);
    node->AddObject(clone);
  }
  return node;
}

void CScene::RegisterNode(CSceneNode* node) {
  // A name already taken (a subtree moved in from elsewhere) stays out of
  // the name map; the node still belongs to the tree.
  nodes_.Insert(node);
  UpdateClickOrder(node);
}

void CScene::UnregisterNode(CSceneNode* node) {
  // The test is needed because RegisterNode may have left this node out of the map over a taken
  // name.
  if (nodes_.Contains(node)) nodes_.Remove(node);
  RemoveFromClickOrder(node);
}

void CScene::AddRoot(CSceneNode* node) { roots_.push_back(node); }

void CScene::RemoveRoot(CSceneNode* node) {
  auto it = std::find(roots_.begin(), roots_.end(), node);
  if (it != roots_.end()) roots_.erase(it);
}

void CScene::RemoveFromClickOrder(CSceneNode* node) {
  auto it = std::find(clickOrder_.begin(), clickOrder_.end(), node);
  if (it != clickOrder_.end()) clickOrder_.erase(it);
}

// Taking the node out first keeps it from being listed twice and lets a changed key move it. It
// then goes before the first entry of its kind with an equal or greater key: an item (1, 1, 5)
// lands after all maps and before another (1, 1, 5), but after (1, 1, 4).
void CScene::UpdateClickOrder(CSceneNode* node) {
  RemoveFromClickOrder(node);
  TClickKey key;
  if (!ClickKeyOf(node, key)) return;
  size_t at = 0;
  for (; at < clickOrder_.size(); ++at) {
    TClickKey other;
    if (!ClickKeyOf(clickOrder_[at], other)) continue;
    if (other.kind != key.kind) {
      if (key.kind == 0 && other.kind == 1) break;  // maps go before every item
      // An item passes over the maps, which all stand before it.
      continue;
    }
    if (other.a > key.a || (other.a == key.a && other.b >= key.b)) break;
  }
  clickOrder_.insert(clickOrder_.begin() + static_cast<long>(at), node);
}

// ---- cameras ----

void CScene::ShowCamera(int id) {
  if (id == visibleCamera_) return;
  // Only the first camera with this id is shown. The id is stored below even when no node has it,
  // so asking for it again does nothing.
  for (CSceneNode* node : nodes_) {
    CSceneObject* camera = node->GetObject(ObjectTypeCamera);
    int cameraId;
    if (camera && camera->GetId(cameraId) && cameraId == id) {
      node->Show(kShowPlain);
      break;
    }
  }
  visibleCamera_ = id;
}

// ---- loading ----

void CScene::BeginLoad() {
  std::vector<CScene*>& scenes = SceneList();
  // A scene loaded again is taken out first, so it is listed once and moves to the end.
  scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
  scenes.push_back(this);
  loading_ = true;
  clickLevel_ = 0;
  visibleCamera_ = -1;
}

void CScene::Load() {
  BeginLoad();
  int fileId = HasResourceManager() ? ResourceManager().FindFile(fileName_.c_str(), true) : -1;
  int size = 0;
  void* bytes = fileId >= 0 ? ResourceManager().Attach(fileId, &size) : nullptr;
  if (!bytes) {
    // A file that was found is detached even when attaching gave no bytes. The scene then stays
    // listed with a default header, and no grids are built.
    if (fileId >= 0) ResourceManager().Detach(fileId);
    SetDefaultHeader();
    loading_ = false;
    return;
  }
  ReadFile(bytes, static_cast<size_t>(size));
  // The bytes must stay attached until ReadFile returns, as the parser works on them.
  ResourceManager().Detach(fileId);
  FinishLoad();
}

void CScene::LoadFromMemory(const void* data, size_t size) {
  BeginLoad();
  ReadFile(data, size);
  FinishLoad();
}

void CScene::ReadFile(const void* data, size_t size) {
  CSceneLoad parser(data, size, fileName_.c_str());
  bool headerSeen = false;
  for (;;) {
    TSceneToken token = parser.NextToken();
    if (token == TSceneToken::Eof) break;
    if (token == TSceneToken::StartTag) {
      // Copied because the parser's key changes as it reads on, while SkipToEnd and the section
      // reader still need this name.
      std::string name = parser.Key();
      if (name == "scene") {
        // A second "scene" section replaces the header read from the first.
        header_.SetProps(parser.ReadRecord<TPropsScene>(nullptr, "scene", nullptr));
        headerSeen = true;
      } else if (name == "node" || name == "record") {
        ReadNodeSection(parser, name.c_str());
      } else {
        Props().Warning("Unknown token start '%s'. Skipping...", name.c_str());
        parser.SkipToEnd(name.c_str());
      }
    } else if (token == TSceneToken::EndTag) {
      Props().Warning("Unexpected token end '%s'.", parser.Key());
    } else {
      Props().Warning("Unexpected ke value '%s'.", parser.Key());
    }
  }
  // Warned while the file is still the parse context, so the warning names it.
  if (!headerSeen) {
    SetDefaultHeader();
    Props().Warning("Scene section was not found, setting default.");
  }
}

void CScene::FinishLoad() {
  // Collected before any is shown, because showing a node may add or remove nodes while the map is
  // being walked.
  std::vector<CSceneNode*> automatic;
  for (CSceneNode* node : nodes_)
    if (node->Props() && node->Props()->Automatic) automatic.push_back(node);
  for (CSceneNode* node : automatic)
    if (nodes_.Contains(node)) node->Show(kShowPlain);
  loading_ = false;
  BuildGrids();
}

// Turns a path into nested group nodes and returns the innermost: "a/b" gives Grp_a with Grp_b
// below it. Groups are looked up by their own part alone, so "c/b" finds that same Grp_b, still
// under Grp_a.
CSceneNode* CScene::GroupParent(const char* path) {
  CSceneNode* group = nullptr;
  const char* at = path;
  for (;;) {
    const char* end = strchr(at, '/');
    size_t length = end ? static_cast<size_t>(end - at) : strlen(at);
    std::string name = "Grp_" + std::string(at, length);
    // Cut before the lookup, so a long part finds its group again the next time.
    if (name.size() > 99) name.resize(99);
    CSceneNode* found = FindNode(name.c_str());
    if (!found) {
      found = CreateNode(name.c_str(), group);
      if (!found) return group;
      found->SetOwnedByScene(true);
    }
    group = found;
    if (!end) return group;
    at = end + 1;
  }
}

void CScene::ReadNodeSection(CSceneLoad& parser, const char* sectionName) {
  parser.ClearExtraKeys();
  TPropsNode* record = parser.ReadRecord<TPropsNode>(nullptr, nullptr, &parser);
  const char* name = record->Name ? record->Name : "";
  CSceneNode* node = name[0] ? FindNode(name) : nullptr;
  // A node that exists but is not defined was made earlier as a parent or group; this section
  // fills it in. Only a second definition is a duplicate.
  if (node && node->Defined()) {
    Props().Warning("Duplicate node '%s'. Skipping...", name);
    Props().Free(record);
    // With an object type pending the section is still open, so its remaining objects are skipped
    // up to the end tag.
    if (parser.ObjectTypePending()) parser.SkipToEnd(sectionName);
    return;
  }
  if (!node) {
    node = CreateNode(name, nullptr);
    if (!node) {
      Props().Free(record);
      return;
    }
    node->SetOwnedByScene(true);
  }
  node->SetDefined(true);
  node->TakeProps(record);
  // Read back from the node, which took the record over; the early returns above had to free it
  // themselves.
  TPropsNode* p = node->Props();

  std::string parentName;
  // The record's own Parent wins, then the show parent, then the group path. Only the show parent
  // also turns on InheritVisibility.
  if (p->Parent && p->Parent[0]) {
    parentName = p->Parent;
  } else if (parser.ShowParent()[0]) {
    parentName = parser.ShowParent();
    p->InheritVisibility = true;
  } else if (parser.Path()[0]) {
    CSceneNode* group = GroupParent(parser.Path());
    if (group) parentName = group->Name();
  }
  if (parentName == node->Name()) {
    Props().Warning("Node in itself '%s'. Ignoring parent...", node->Name());
    node->MakeRoot(this);
  } else if (!parentName.empty()) {
    CSceneNode* parent = FindNode(parentName.c_str());
    if (!parent) {
      // A parent may be named before its own section is read. It is created as an undefined root
      // here and gets its record when that section comes.
      parent = CreateNode(parentName.c_str(), nullptr);
      if (parent) parent->SetOwnedByScene(true);
    }
    if (parent && !parent->AddChild(node, false))
      Props().Warning("Could not add child node, cyclic check failed.");
  } else {
    node->MakeRoot(this);
  }

  // No object follows the node's keys, so reading the record has already used up the end of the
  // section.
  if (!parser.ObjectTypePending()) {
    if (parser.LastToken() == TSceneToken::EndTag && strcmp(parser.Key(), sectionName) != 0)
      Props().Warning("Expected token '%s', but found '%s'...", sectionName, parser.Key());
    return;
  }
  // At the top of each round the parser's key is the type name of an object whose start tag was
  // just read.
  for (;;) {
    std::string typeName = parser.Key();
    CSceneObjectLoader* loader = SceneObjectLoaders().Find(typeName.c_str());
    if (loader) {
      loader->SetContext(&parser, this, node);
      loader->Load();
      // Loaders are shared through the registry and outlive this parser, so the context is cleared
      // once the object is loaded.
      loader->SetContext(nullptr, nullptr, nullptr);
    } else {
      Props().Warning("Unknown token '%s'. Skipping...", typeName.c_str());
      parser.SkipToEnd(typeName.c_str());
    }
    switch (parser.NextToken()) {
      case TSceneToken::StartTag:
        continue;
      case TSceneToken::EndTag:
        if (strcmp(parser.Key(), sectionName) != 0)
          Props().Warning("Unexpected token end. Awaiting end token '%s'.", sectionName);
        return;
      case TSceneToken::KeyValue:
        Props().Warning("Unexpected key value. Awaiting end token '%s'.", sectionName);
        return;
      case TSceneToken::Eof:
        Props().Warning("Unexpected end of file. Awaiting end token '%s'.", sectionName);
        return;
    }
  }
}

void CScene::Unload() {
  // Destroying trees changes roots_, so the loop walks a copy and checks the live list before each
  // call.
  std::vector<CSceneNode*> roots = roots_;
  for (CSceneNode* root : roots)
    // A tree may take another root along (a speaking character its subtitle).
    if (std::find(roots_.begin(), roots_.end(), root) != roots_.end()) root->DestroyTree();
  // Nodes moved in below nodes of other trees are no longer ours; anything
  // left registered is let go.
  std::vector<CSceneNode*> rest;
  // Copied first, since removing nodes would disturb a walk over the map itself.
  for (CSceneNode* node : nodes_) rest.push_back(node);
  for (CSceneNode* node : rest) {
    nodes_.Remove(node);
    // These nodes are not destroyed here, so they must not keep a pointer to this scene.
    node->scene_ = nullptr;
  }
  roots_.clear();
  clickOrder_.clear();
  SetDefaultHeader();
  walkGrid_.Free();
  walkSoundGrid_.Free();
  clickGrid_.Free();
  std::vector<CScene*>& scenes = SceneList();
  scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
}

// ---- grids ----

void CScene::BuildGrids() {
  const TPropsScene* h = Header();
  auto make = [](WalkGrid& grid, long long w, long long hgt, int cw, int ch, bool pixels) {
    // Freed before the checks, so dimensions that are refused leave an empty grid and not the one
    // from an earlier load.
    grid.Free();
    if (cw <= 0 || ch <= 0 || w <= 0 || hgt <= 0) return;
    // Pixel sizes round up to whole cells: 1025 pixels at 32 per cell give 33. The 64-bit type
    // keeps a product such as 100000 * 100000 from overflowing before it meets the limit.
    long long cells = pixels ? ((w + cw - 1) / cw) * ((hgt + ch - 1) / ch) : w * hgt;
    if (cells > kMaxGridCells) return;
    if (pixels)
      grid.CreateForPixels(static_cast<int>(w), static_cast<int>(hgt), cw, ch);
    else
      grid.Create(static_cast<int>(w), static_cast<int>(hgt), cw, ch);
  };
  // A nonzero Walk3DDimX means the walk sizes are already in cells; otherwise they come from the
  // picture size and PolDivX and PolDivY. The click grid uses the pixel form in both cases.
  if (h->Walk3DDimX != 0) {
    make(walkGrid_, h->Walk3DDimX, h->Walk3DDimY, 1, 1, false);
    make(walkSoundGrid_, h->Walk3DDimX, h->Walk3DDimY, 1, 1, false);
  } else {
    make(walkGrid_, h->DimX, h->DimY, h->PolDivX, h->PolDivY, true);
    make(walkSoundGrid_, h->DimX, h->DimY, h->PolDivX, h->PolDivY, true);
  }
  make(clickGrid_, h->DimX, h->DimY, h->PolDivX, h->PolDivY, true);
  DrawClickGrid();
  DrawWalkGrid();
  DrawWalkSoundGrid();
}

void CScene::DrawClickGrid() {
  clickGrid_.Clear();
  // Follows the click order, so maps are drawn before items. Hidden nodes are left out, so the
  // grid must be drawn again to take in a change of visibility.
  for (CSceneNode* node : clickOrder_) {
    if (!node->Visible()) continue;
    if (auto* item =
            static_cast<CSceneObjectClickMapItem*>(node->GetObject(ObjectTypeClickMapItem))) {
      const TPropsClickMapItem* r = item->Item();
      // Level -1 takes items of all levels; level 2 takes only those whose z_level is 2. An item
      // fills its cells with its Id, a map with 0.
      if (r && (clickLevel_ == -1 || clickLevel_ == r->z_level))
        DecodeInto(clickGrid_, r->Data, r->Id);
    }
    if (auto* map = static_cast<CSceneObjectClickMap*>(node->GetObject(ObjectTypeClickMap)))
      if (map->Map()) DecodeInto(clickGrid_, map->Map()->Data, 0);
  }
}

void CScene::DrawWalkGrid() {
  walkGrid_.Clear();
  int type = Is3DWalk() ? ObjectTypeWalk3DMap : ObjectTypeWalkMap;
  for (int pass = 0; pass < 2; ++pass) {
    for (CSceneNode* node : nodes_) {
      // The cast relies on objects of the chosen walk type being CSceneObjectClickMap objects.
      auto* map = static_cast<CSceneObjectClickMap*>(node->GetObject(type));
      if (!map || !map->Map()) continue;
      bool main = map->Map()->IsMain != 0;
      // The first pass draws main maps whether visible or not, the second the other maps of
      // visible nodes, so these come on top regardless of their order in the name map.
      if (pass == 0 ? main : (!main && node->Visible())) DecodeInto(walkGrid_, map->Map()->Data, 0);
    }
  }
}

void CScene::DrawWalkSoundGrid() {
  walkSoundGrid_.Clear();
  int type = Is3DWalk() ? ObjectTypeWalk3DSound : ObjectTypeWalkSound;
  for (CSceneNode* node : nodes_) {
    auto* map = static_cast<CSceneObjectClickMap*>(node->GetObject(type));
    // Only main maps count here, and visibility plays no part.
    if (map && map->Map() && map->Map()->IsMain) DecodeInto(walkSoundGrid_, map->Map()->Data, 0);
  }
}

// ---- per-frame passes ----

void CScene::NodePass(int32_t now) {
  // Walked by index because a node's pass may add roots, and a growing vector would invalidate
  // iterators.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->NodePass(now);
}

void CScene::TransformPass() {
  // One matrix serves all roots of the pass. A root with nothing visible in its subtree is
  // skipped, so its transforms are not computed here.
  TMatrix4 screen = SceneView().ScreenMatrix();
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i]->VisibleInSubtree()) roots_[i]->ComputeTransform(screen);
}
