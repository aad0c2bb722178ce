#include "runtime/play_queries.h"

#include <cmath>
#include <cstdlib>

#include "characters/character_base.h"
#include "characters/character_world.h"
#include "commands/script_commands.h"
#include "engine/event_queue.h"
#include "persist/save_item.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"
#include "scene/scene_objects.h"
#include "scene/walk_grid.h"
#include "script/script_registry.h"
#include "script/script_threads.h"

namespace {

constexpr const char* kHeroName = "Dorno";

CScene* CurrentScene() {
  if (HasCharacters() && Characters().CurrentScene()) return Characters().CurrentScene();
  const std::vector<CScene*>& scenes = LoadedScenes();
  return scenes.empty() ? nullptr : scenes.front();
}

CCharacterBase* Hero() { return HasCharacters() ? Characters().Find(kHeroName) : nullptr; }

CScriptItem* FindItem(const std::string& name) {
  CSaveItem* item = FindSaveItem(name.c_str(), SaveMapGame);
  return dynamic_cast<CScriptItem*>(item);
}

// The click-map item of a hotspot node: its cell value.
bool HotspotCellValue(const CSceneNode* node, int& value) {
  auto* item = static_cast<CSceneObjectClickMapItem*>(node->GetObject(ObjectTypeClickMapItem));
  if (!item || !item->Item()) return false;
  value = item->Item()->Id;
  return true;
}

// The cell with `value` nearest the centre of all such cells, as the pixel
// at that cell's centre.
bool NearestCentreCell(const WalkGrid& grid, int value, TPoint& point) {
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int row = 0; row < grid.Height(); ++row)
    for (int column = 0; column < grid.Width(); ++column)
      if (grid.Cell(column, row) == value) {
        sumX += column;
        sumY += row;
        ++count;
      }
  if (count == 0) return false;
  double cx = sumX / count, cy = sumY / count, best = 1e300;
  for (int row = 0; row < grid.Height(); ++row)
    for (int column = 0; column < grid.Width(); ++column)
      if (grid.Cell(column, row) == value) {
        double d = (column - cx) * (column - cx) + (row - cy) * (row - cy);
        if (d < best) {
          best = d;
          point.x = column * grid.CellWidth() + grid.CellWidth() / 2;
          point.y = row * grid.CellHeight() + grid.CellHeight() / 2;
        }
      }
  return true;
}

}  // namespace

bool AnyLinePlaying() {
  if (!HasCharacters()) return false;
  for (CCharacterBase* c : Characters().Registry())
    if (c->IsTalking()) return true;
  return false;
}

std::string BusyScripts() {
  bool line = AnyLinePlaying();
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    ScriptThreadSlot* slot = GetScriptThreadSlot(i);
    if (!slot) continue;
    if (slot->state != ScriptThreadRunning && slot->state != ScriptThreadStartRequested) continue;
    if (IsScheduledScriptThread(slot->id)) continue;
    if (slot->wait.kind == WaitKindClick && !line) continue;
    return "script thread " + std::to_string(slot->id) + " (wait kind " +
           std::to_string(slot->wait.kind) + ")";
  }
  return "";
}

std::string BusyDelayedCalls() { return ""; }

std::string BusyHero() {
  CCharacterBase* hero = Hero();
  if (!hero || !hero->IsShown()) return "";
  int action = 0;
  if (hero->IsWalking(action)) return "Dorno walking";
  if (hero->IsInAction()) return "Dorno acting";
  if (hero->IsTalking()) return "Dorno talking";
  return "";
}

std::string UnsettledInterface() { return ""; }

bool InterfaceInteractive() { return true; }

bool NamedValue(const std::string& name, std::string& value) {
  for (TSaveMap map : {SaveMapGame, SaveMapSettings}) {
    CSaveItem* item = FindSaveItem(name.c_str(), map);
    if (!item) continue;
    if (auto* number = dynamic_cast<CSaveInt*>(item)) {
      value = std::to_string(number->value);
      return true;
    }
    if (auto* event = dynamic_cast<CScriptEvent*>(item)) {
      value = std::to_string(event->cursorKind);
      return true;
    }
    return false;
  }
  return false;
}

std::string CurrentSceneName() {
  CScene* scene = CurrentScene();
  if (!scene) return "";
  for (CScriptScene* s : SceneMap())
    if (scene->FileName() == s->file) return s->name;
  return scene->FileName();
}

bool HotspotPoint(const std::string& name, TPoint& point, std::string& failure) {
  CScene* scene = CurrentScene();
  CSceneNode* node = scene ? scene->FindNode(name.c_str()) : nullptr;
  if (!node) {
    failure = "no such node in the current scene";
    return false;
  }
  if (!node->Visible()) {
    failure = "node is hidden";
    return false;
  }
  int value = 0;
  if (!HotspotCellValue(node, value) || !NearestCentreCell(scene->ClickGrid(), value, point)) {
    failure = "node has no cells";
    return false;
  }
  const TViewState& view = ViewState();
  if (point.x < 0 || point.y < 0 || point.x >= view.logicalWidth || point.y >= view.logicalHeight) {
    failure = "node lies off screen";
    return false;
  }
  return true;
}

bool NodeShown(const std::string& name, bool& shown) {
  for (CScene* scene : {CurrentScene(), InterfaceScene()}) {
    if (!scene) continue;
    if (CSceneNode* node = scene->FindNode(name.c_str())) {
      shown = node->Visible();
      return true;
    }
  }
  return false;
}

int LabelUnderPointer() { return -1; }

std::string HeldItem() { return ""; }

bool ItemKnown(const std::string& item) { return FindItem(item) != nullptr; }

bool ItemCarried(const std::string& item) {
  CScriptItem* found = FindItem(item);
  return found && found->IsCarried();
}

bool InventoryOpen() { return false; }
bool InventoryStill() { return true; }
bool InventoryOpenPoint(TPoint&) { return false; }
bool InventoryItemPoint(const std::string&, TPoint&, int& scrollWheel) {
  scrollWheel = 0;
  return false;
}
std::vector<TPoint> InventoryCells() { return {}; }

int DialogRowCount() { return 0; }
bool DialogRowPoint(int, TPoint&) { return false; }

bool MenuButtonPoint(int, TPoint&, bool& enabled, std::string& failure) {
  enabled = false;
  failure = "no menu page is active";
  return false;
}
bool MenuSlotPoint(int, TPoint&, std::string& failure) {
  failure = "no menu page is active";
  return false;
}
std::vector<TPoint> MenuButtonPoints() { return {}; }
bool MenuPageActive() { return false; }

std::string HeroPlacementFault() {
  CCharacterBase* hero = Hero();
  if (!hero || !hero->IsShown() || !HasCharacters()) return "";
  WalkGrid* grid = Characters().CurrentWalkGrid();
  if (!grid || grid->Empty()) return "";
  CharacterPos pos = hero->GetPos();
  if (pos.kind != CharacterPos2D) return "";
  int x = pos.x, y = pos.y;
  if (grid->LevelAt(x, y) == 0)
    return "Dorno at " + std::to_string(x) + "," + std::to_string(y) + " off the walk map";
  return "";
}

std::string InterfaceModeFault() { return ""; }

int SceneNodeCount() {
  int count = 0;
  for (CScene* scene : LoadedScenes())
    for ([[maybe_unused]] CSceneNode* node : scene->Nodes()) ++count;
  return count;
}

int BusyThreadCount() {
  int count = 0;
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    ScriptThreadSlot* slot = GetScriptThreadSlot(i);
    if (slot && (slot->state == ScriptThreadRunning || slot->state == ScriptThreadStartRequested))
      ++count;
  }
  return count;
}

std::vector<TPoint> HotspotPoints() {
  std::vector<TPoint> points;
  CScene* scene = CurrentScene();
  if (!scene) return points;
  for (CSceneNode* node : scene->ClickOrder()) {
    TPoint point;
    std::string failure;
    if (node->Name() && HotspotPoint(node->Name(), point, failure)) points.push_back(point);
  }
  return points;
}
