/*
 * Reads live engine state and turns it into plain answers: whether the game is idle, what a named
 * value holds, where on the screen to click. No state is kept here, so an answer holds for the
 * frame it is asked in, and a point goes stale once the scene scrolls or the page changes. Scene
 * and hero lookups fall back from the adventure interface to the character world, so a bare scene
 * still gets answers. A hotspot goes from node to click-map value, to a grid cell, to a screen
 * point, and the hotspot lists reuse that path. Busy and fault queries return an empty string when
 * there is nothing to report.
 */
#include "runtime/play_queries.h"

#include <algorithm>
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
#include "text/text_db.h"
#include "ui/adv_interface.h"
#include "ui/menu_controller.h"

namespace {

CAdvInterface* Adv() { return AdvInterface(); }

// With an interface its answer is final, even when that is null; the character world and then the
// first loaded scene are asked only when there is no interface.
CScene* CurrentScene() {
  if (Adv()) return Adv()->CurrentScene();
  if (HasCharacters() && Characters().CurrentScene()) return Characters().CurrentScene();
  const std::vector<CScene*>& scenes = LoadedScenes();
  return scenes.empty() ? nullptr : scenes.front();
}

// The interface's configured name wins over HeroName(). Null means no character world or no
// character of that name, so callers must test the result.
CCharacterBase* Hero() {
  if (!HasCharacters()) return nullptr;
  return Characters().Find(Adv() ? Adv()->Config().heroName.c_str() : HeroName());
}

// The centre of an inventory cell on the screen.
TPoint CellCentre(const TInventoryCell& cell) {
  // Adv() is used unchecked here: a caller must already know that the interface exists, as both
  // inventory queries below do.
  const TInventoryConfig& config = Adv()->Config().inventory;
  // Cells hold their screen corner with the panel open.
  return {cell.x + config.cellWidth / 2, cell.y + config.cellHeight / 2};
}

// Null covers both an unregistered name and a name registered for something other than an item,
// because the cast fails on the latter.
CScriptItem* FindItem(const std::string& name) {
  CSaveItem* item = FindSaveItem(name.c_str(), SaveMapGame);
  return dynamic_cast<CScriptItem*>(item);
}

// The click-map item of a hotspot node: its cell value.
bool HotspotCellValue(const CSceneNode* node, int& value) {
  // The static cast relies on the object type asked for in the same call. On false, `value` keeps
  // what the caller put there.
  auto* item = static_cast<CSceneObjectClickMapItem*>(node->GetObject(ObjectTypeClickMapItem));
  if (!item || !item->Item()) return false;
  value = item->Item()->Id;
  return true;
}

// The cell with `value` nearest the centre of all such cells, as the pixel
// at that cell's centre.
bool NearestCentreCell(const WalkGrid& grid, int value, TPoint& point) {
  // The mean of the cells may lie outside a bent or split hotspot, so a second pass picks a real
  // cell nearest to it. For cells in columns 2, 3 and 7 of one row the mean is column 4, which is
  // no cell of the hotspot; column 3 is nearest, and with cells 8 pixels wide its centre is x = 3
  // * 8 + 4 = 28.
  double sumX = 0, sumY = 0;
  int count = 0;
  for (int row = 0; row < grid.Height(); ++row)
    for (int column = 0; column < grid.Width(); ++column)
      if (grid.Cell(column, row) == value) {
        sumX += column;
        sumY += row;
        ++count;
      }
  // Leaves before the division below when no cell has the value; `point` is then unchanged.
  if (count == 0) return false;
  double cx = sumX / count, cy = sumY / count, best = 1e300;
  for (int row = 0; row < grid.Height(); ++row)
    for (int column = 0; column < grid.Width(); ++column)
      if (grid.Cell(column, row) == value) {
        double d = (column - cx) * (column - cx) + (row - cy) * (row - cy);
        // Strictly less, so of equally near cells the first in row order wins and the result is
        // the same on each call.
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

// Reports just the first busy slot, which is enough for a message. A thread whose start is only
// requested counts as busy, or a wait could end in the gap before the script runs.
std::string BusyScripts() {
  bool line = AnyLinePlaying();
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    ScriptThreadSlot* slot = GetScriptThreadSlot(i);
    if (!slot) continue;
    if (slot->state != ScriptThreadRunning && slot->state != ScriptThreadStartRequested) continue;
    if (IsScheduledScriptThread(slot->id)) continue;
    // While a line plays, a click wait still counts as busy; once no line plays it is the player's
    // turn, which ScriptWaitsForClick reports.
    if (slot->wait.kind == WaitKindClick && !line) continue;
    return "script thread " + std::to_string(slot->id) + " (wait kind " +
           std::to_string(slot->wait.kind) + ")";
  }
  return "";
}

bool ScriptWaitsForClick() {
  if (AnyLinePlaying()) return false;
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    ScriptThreadSlot* slot = GetScriptThreadSlot(i);
    if (slot && slot->state == ScriptThreadRunning && slot->wait.kind == WaitKindClick &&
        !IsScheduledScriptThread(slot->id))
      return true;
  }
  return false;
}

std::string BusyDelayedCalls() {
  int due = DueScheduledScriptCount();
  return due > 0 ? std::to_string(due) + " delayed calls pending" : "";
}

std::string BusyHero() {
  CCharacterBase* hero = Hero();
  if (!hero || !hero->IsShown()) return "";
  // IsWalking needs an argument for the action; its value is not used here.
  int action = 0;
  if (hero->IsWalking(action)) return "Dorno walking";
  if (hero->IsInAction()) return "Dorno acting";
  if (hero->IsTalking()) return "Dorno talking";
  return "";
}

// A script waiting for the player's click (an intro page) holds the
// interface in a cutscene: the file is meant to click then.
std::string UnsettledInterface() {
  CAdvInterface* adv = Adv();
  if (!adv || ScriptWaitsForClick()) return "";
  // The menu is judged first and by its page alone, so the mode tests below apply only outside it.
  if (adv->InMenu()) return MenuPageActive() ? "" : "the menu shows no page";
  if (adv->Mode() == ModePlay && adv->Interactive()) return "";
  if (adv->InventoryOpen() && adv->InventoryStill()) return "";
  // Dialog mode without rows is still unsettled: there is no choice to click yet.
  if (adv->Mode() == ModeDialog && !adv->Dialog().Rows().empty()) return "";
  return "the interface in mode " + std::to_string(adv->Mode()) +
         (adv->Interactive() ? "" : ", not interactive");
}

// Narrower than UnsettledInterface: an open inventory or a dialog list is settled there, but is
// not interactive here because the mode is not ModePlay.
bool InterfaceInteractive() {
  CAdvInterface* adv = Adv();
  return !adv || (adv->Mode() == ModePlay && adv->Interactive());
}

bool NamedValue(const std::string& name, std::string& value) {
  // Game values are searched before settings, so a name in both maps gives the game's value.
  for (TSaveMap map : {SaveMapGame, SaveMapSettings}) {
    CSaveItem* item = FindSaveItem(name.c_str(), map);
    if (!item) continue;
    if (auto* number = dynamic_cast<CSaveInt*>(item)) {
      value = std::to_string(number->value);
      return true;
    }
    // An event has no number of its own to show; its cursor kind stands as its value.
    if (auto* event = dynamic_cast<CScriptEvent*>(item)) {
      value = std::to_string(event->cursorKind);
      return true;
    }
    // The name exists but holds another type. The search ends here, without trying the settings
    // for the same name.
    return false;
  }
  return false;
}

std::string CurrentSceneName() {
  if (Adv()) return Adv()->CurrentScene() ? Adv()->CurrentScene()->name : "";
  CScene* scene = CurrentScene();
  if (!scene) return "";
  // Without an interface the scene knows only its file, so the registered name is found by file;
  // an unregistered scene is named by the file itself.
  for (CScriptScene* s : SceneMap())
    if (scene->FileName() == s->file) return s->name;
  return scene->FileName();
}

// Each failure fills `failure` with a reason fit for a message. Only the one cell nearest the
// centre is tried, so a hotspot that is partly in view still fails when that cell is scrolled off.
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
  // The click grid is in scene pixels and the pointer in screen pixels: scene x 900 with a scroll
  // of 300 gives screen x 600.
  if (Adv()) {
    point.x -= Adv()->ScrollX();
    point.y -= Adv()->ScrollY();
  }
  const TViewState& view = ViewState();
  // The far edges are exclusive: at a logical width of 800, x 799 passes and x 800 is off screen.
  if (point.x < 0 || point.y < 0 || point.x >= view.logicalWidth || point.y >= view.logicalHeight) {
    failure = "node lies off screen";
    return false;
  }
  return true;
}

bool NodeShown(const std::string& name, bool& shown) {
  // The current scene comes first, so its node hides one of the same name in the interface scene.
  // `shown` is written only when a node is found.
  for (CScene* scene : {CurrentScene(), InterfaceScene()}) {
    if (!scene) continue;
    if (CSceneNode* node = scene->FindNode(name.c_str())) {
      shown = node->Visible();
      return true;
    }
  }
  return false;
}

bool LabelShows(int textId, std::string& shown) {
  CAdvInterface* adv = Adv();
  const std::u16string label = adv ? adv->Label() : std::u16string();
  if (label.empty()) {
    shown = "none";
  } else {
    shown.assign(1, '\'');
    shown.append(Utf16ToUtf8(label.c_str())).push_back('\'');
  }
  // `shown` is already filled at this point, so a caller can report the label even when the answer
  // is false. A negative id matches no label.
  if (label.empty() || textId < 0) return false;
  const char16_t* text = GetText(textId);
  return text && label == text;
}

std::string HeldItem() {
  CAdvInterface* adv = Adv();
  CScriptItem* item = adv ? adv->HeldItem() : nullptr;
  return item && item->Name() ? item->Name() : "";
}

bool ItemKnown(const std::string& item) { return FindItem(item) != nullptr; }

// As the inventory counts it (an item's dynamic callback included).
bool ItemCarried(const std::string& item) {
  CScriptItem* found = FindItem(item);
  if (!found) return false;
  // Without an interface there is no inventory to ask, and the item's own flag decides.
  return Adv() ? Adv()->Inventory().IsCarried(found) : found->IsCarried();
}

bool InventoryOpen() {
  CAdvInterface* adv = Adv();
  // A range test: it needs the inventory mode and its two slide modes to stay next to each other
  // in the enum, with ModeInventory first and ModeInventorySlideOut last.
  return adv && adv->Mode() >= ModeInventory && adv->Mode() <= ModeInventorySlideOut;
}

bool InventoryStill() {
  CAdvInterface* adv = Adv();
  return adv && adv->InventoryStill();
}

// A false result with `scrollWheel` 0 means that scrolling cannot help now: the item is not
// carried, or the inventory is closed or sliding.
bool InventoryItemPoint(const std::string& name, TPoint& point, int& scrollWheel) {
  scrollWheel = 0;
  CAdvInterface* adv = Adv();
  CScriptItem* item = FindItem(name);
  if (!adv || !item || !adv->InventoryStill()) return false;
  for (const TInventoryCell& cell : adv->Inventory().Cells())
    if (cell.item == item && cell.node) {
      point = CellCentre(cell);
      return true;
    }
  // Not on this page: the wheel pages back (+1) or forward (-1) towards it.
  std::vector<CScriptItem*> carried = adv->Inventory().CarriedItems();
  // With the page starting at item 5, a carried item at index 2 gives +1 and one at index 12 gives
  // -1. This is a direction for one turn, not a distance, so the caller asks again after each
  // turn.
  for (size_t i = 0; i < carried.size(); ++i)
    if (carried[i] == item) scrollWheel = int(i) < adv->Inventory().First() ? 1 : -1;
  return false;
}

std::vector<TPoint> InventoryCells() {
  std::vector<TPoint> points;
  CAdvInterface* adv = Adv();
  if (!adv || !adv->InventoryStill()) return points;
  for (const TInventoryCell& cell : adv->Inventory().Cells())
    if (cell.item && cell.node) points.push_back(CellCentre(cell));
  return points;
}

int DialogRowCount() {
  CAdvInterface* adv = Adv();
  return adv && adv->Mode() == ModeDialog ? int(adv->Dialog().Rows().size()) : 0;
}

bool DialogRowPoint(int row, TPoint& point) {
  // Rows count from 0. The row count is 0 without an interface or outside dialog mode, so this
  // test also guards the use of Adv() below.
  if (row < 0 || row >= DialogRowCount()) return false;
  const TDialogRow& r = Adv()->Dialog().Rows()[size_t(row)];
  point = {r.x + r.width / 2, r.y + r.height / 2};
  return true;
}

// A disabled button is still found: the result is true with `enabled` false, and the caller
// decides whether that is a failure.
bool MenuButtonPoint(int textId, TPoint& point, bool& enabled, std::string& failure) {
  enabled = false;
  // An active page implies that Menu() exists, which the calls below rely on.
  if (!MenuPageActive()) {
    failure = "no menu page is active";
    return false;
  }
  for (const TMenuWidgetInfo& w : Menu()->ActiveWidgets()) {
    if (w.textId != textId ||
        (w.kind != TMenuWidgetInfo::Button && w.kind != TMenuWidgetInfo::CheckBox))
      continue;
    point = {w.x + w.width / 2, w.y + w.height / 2};
    enabled = w.enabled;
    return true;
  }
  failure = "no such button on menu page " + std::to_string(Menu()->ActivePage());
  return false;
}

bool MenuSlotPoint(int slot, TPoint& point, std::string& failure) {
  if (!MenuPageActive()) {
    failure = "no menu page is active";
    return false;
  }
  for (const TMenuWidgetInfo& w : Menu()->ActiveWidgets())
    if (w.kind == TMenuWidgetInfo::Slot && w.textId == slot) {
      // A slot widget carries its slot number in `textId`, which is why a slot is matched on that
      // field.
      point = {w.x + w.width / 2, w.y + w.height / 2};
      return true;
    }
  failure = "no save-load slots on menu page " + std::to_string(Menu()->ActivePage());
  return false;
}

std::vector<TPoint> MenuButtonPoints() {
  std::vector<TPoint> points;
  if (!MenuPageActive()) return points;
  for (const TMenuWidgetInfo& w : Menu()->ActiveWidgets())
    if (w.enabled && w.kind != TMenuWidgetInfo::Slider && w.action != MenuQuit)
      points.push_back({w.x + w.width / 2, w.y + w.height / 2});
  return points;
}

bool MenuPageActive() { return Menu() && Menu()->ActivePage() != MenuPageNone; }

std::string HeroPlacementFault() {
  CCharacterBase* hero = Hero();
  if (!hero || !hero->IsShown() || !HasCharacters()) return "";
  WalkGrid* grid = Characters().CurrentWalkGrid();
  if (!grid || grid->Empty()) return "";
  // A grid without one walkable cell is no walk map: the scene places its
  // characters by hand.
  const uint8_t* cells = grid->Cells();
  if (std::all_of(cells, cells + size_t(grid->Width()) * size_t(grid->Height()),
                  [](uint8_t c) { return c == 0; }))
    return "";
  CharacterPos pos = hero->GetPos();
  // A position of another kind has no x and y on this grid to test.
  if (pos.kind != CharacterPos2D) return "";
  int x = pos.x, y = pos.y;
  if (grid->LevelAt(x, y) == 0)
    return "Dorno at " + std::to_string(x) + "," + std::to_string(y) + " off the walk map";
  return "";
}

// A mode added to the interface must be listed here too, or it is reported as a fault.
std::string InterfaceModeFault() {
  CAdvInterface* adv = Adv();
  if (!adv) return "";
  switch (adv->Mode()) {
    case ModeDialog:
    case ModePlay:
    case ModeInventory:
    case ModeInventorySlideIn:
    case ModeInventorySlideOut:
    case ModeHelpScene:
    case ModeHelpInventory:
    case ModeScriptedInventory:
    case ModeHelpScripted:
    case ModeScriptedOpening:
    case ModeScriptedClosing:
      return "";
    default:
      return "the interface in mode " + std::to_string(adv->Mode()) + ", not in its state table";
  }
}

// Counts over all loaded scenes, not just the current one, so scenes that pile up in memory show
// in the number.
int SceneNodeCount() {
  int count = 0;
  for (CScene* scene : LoadedScenes())
    for ([[maybe_unused]] CSceneNode* node : scene->Nodes()) ++count;
  return count;
}

// Unlike BusyScripts this counts background scripts and click waits too, because each of them
// occupies a slot of the pool.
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
    // Unnamed, hidden, cell-less and off-screen nodes are skipped, so the list can be shorter than
    // the click order.
    if (node->Name() && HotspotPoint(node->Name(), point, failure)) points.push_back(point);
  }
  return points;
}

std::vector<THotspotTarget> HotspotTargets() {
  std::vector<THotspotTarget> targets;
  CScene* scene = CurrentScene();
  if (!scene) return targets;
  const std::string sceneName = CurrentSceneName();
  for (CSceneNode* node : scene->ClickOrder()) {
    THotspotTarget target;
    std::string failure;
    if (!node->Name() || !HotspotPoint(node->Name(), target.point, failure)) continue;
    target.node = node->Name();
    // The first hotspot event listed for the node is taken and later ones are ignored. A node
    // without an event keeps a null one and is still a target.
    for (const CScriptEvent* e = FirstSceneEvent(sceneName.c_str()); e; e = NextSceneEvent(e))
      if (e->kind == EventHotspot && e->nodeName && target.node == e->nodeName) {
        target.event = e;
        break;
      }
    targets.push_back(std::move(target));
  }
  return targets;
}

bool GameInProgress() {
  CAdvInterface* adv = Adv();
  // In the menu only a remembered return scene tells a paused game from a menu opened with no game
  // behind it.
  return adv && adv->CurrentScene() && (!adv->InMenu() || adv->ReturnScene());
}

bool HeroWalking() {
  CCharacterBase* hero = Hero();
  int action = 0;
  return hero && hero->IsShown() && hero->IsWalking(action);
}

bool CreditsRolling() { return Menu() && Menu()->CreditsRolling(); }

// Matches by address only: a thread's argument is compared with the known events and never read as
// an event. The kind test needs the item and hotspot kinds to stay contiguous in the enum.
std::vector<const CScriptEvent*> EventsRunning() {
  std::vector<const CScriptEvent*> running;
  std::vector<const void*> busy;
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    ScriptThreadSlot* slot = GetScriptThreadSlot(i);
    if (slot && slot->argument &&
        (slot->state == ScriptThreadRunning || slot->state == ScriptThreadStartRequested))
      busy.push_back(slot->argument);
  }
  if (busy.empty()) return running;
  // Threads carry their event as the argument; other scripts carry other things.
  for (const CScriptEvent* e = EventMap().First(); e; e = EventMap().Next(e))
    if (e->kind >= EventHotspot && e->kind <= EventItemCombine &&
        std::find(busy.begin(), busy.end(), static_cast<const void*>(e)) != busy.end())
      running.push_back(e);
  return running;
}
