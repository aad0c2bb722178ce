/*
 * Runs the player's side of an adventure game: pointer, clicks, keys, labels, inventory, help
 * markers, camera, scene changes and saving. HandleEvent mostly just records input in flags, and
 * Tick turns them into actions once per frame, according to mode_, and then clears them. Hotspots
 * are found as ids in the scene's click grid and resolved through one of two event tables,
 * depending on whether an item is held. EnterScene is the path for scene changes, including the
 * menu and loaded games, and it rebuilds the tables, hero position and camera. Script commands
 * reach the object through free hook functions and the g_interface pointer, which the constructor
 * sets.
 */
#include "ui/adv_interface.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/sounds.h"
#include "characters/character_world.h"
#include "commands/script_commands.h"
#include "engine/engine_clock.h"
#include "engine/engine_values.h"
#include "engine/event_queue.h"
#include "engine/log.h"
#include "persist/save_file.h"
#include "render/font.h"
#include "scene/object_2d.h"
#include "scene/object_schemas.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"
#include "script/script_registry.h"
#include "text/text_db.h"
#include "ui/ui_manager.h"

namespace {

// The hook functions below carry no context argument, so they find the interface here. It is null
// before the constructor and after the destructor, which is why they test it.
CAdvInterface* g_interface = nullptr;

// Must be larger than kDoubleClickTime, so that the click after a double click starts a new pair.
constexpr int kDoubleClickSetBack = 400;
constexpr int kLabelOrderLevel = 1000000;
constexpr int kCursorOrderLevel = 999999;
constexpr int kHelpOrderLevel = 30;
constexpr int kKeyEscape = 0;  // key codes of the window procedure
constexpr int kKeySpace = 8;
// HandleEvent tests the arrows as a range from kKeyLeft to kKeyDown, so the four codes have to
// stay consecutive.
constexpr int kKeyLeft = 4, kKeyUp = 5, kKeyRight = 6, kKeyDown = 7;

// The random numbers of the scene helpers (a small LCG, so runs with one
// seed repeat).
uint32_t g_random = 12345;
// Returns 0 to 32767, taken from the upper half of the state because the low bits of such a
// generator repeat quickly. The unsigned arithmetic wraps by design. Starting from 12345, the
// first result is 21468.
int Random() {
  g_random = g_random * 1103515245u + 12345u;
  return static_cast<int>((g_random >> 16) & 0x7fff);
}

// Sets order level and order of every drawn object of the node and keeps it
// fixed on the screen.
void PlaceOnTop(CSceneNode* node, int orderLevel, int order) {
  // Handles a picture and a text object alike, as a node may carry either. Null is accepted, so
  // callers can pass a node straight from a creation or lookup that may have failed.
  if (!node) return;
  if (auto* o = dynamic_cast<CSceneObject2D*>(node->GetObject(ObjectTypeObject2D)))
    if (TPropsObject2D* p = o->Props2D()) {
      p->OrderLevel = orderLevel;
      p->Order = order;
      o->SetDirty(true);
    }
  if (auto* t = dynamic_cast<CSceneObjectText*>(node->GetObject(ObjectTypeText)))
    if (TPropsText* p = t->PropsText()) {
      p->OrderLevel = orderLevel;
      p->Order = order;
      t->SetDirty(true);
    }
  // With both scroll factors at 0 the node ignores the camera. ShowHelpMarkers sets them back to 1
  // afterwards for markers that belong to the scene.
  if (TPropsNode* p = node->Props()) {
    p->ScrollX = 0;
    p->ScrollY = 0;
  }
}

void SetAlpha(CSceneNode* node, int alpha) {
  if (!node) return;
  if (auto* o = dynamic_cast<CSceneObject2D*>(node->GetObject(ObjectTypeObject2D)))
    if (TPropsObject2D* p = o->Props2D())
      if (p->Color.A != alpha) {
        p->Color.A = static_cast<uint8_t>(alpha);
        o->SetDirty(true);
      }
}

void SetNodePos(CSceneNode* node, float x, float y) {
  if (!node || !node->Props()) return;
  node->Props()->PosX = x;
  node->Props()->PosY = y;
}

// Adapter with a plain function signature for the table builders, which get the interface as
// context. Passing any other object as context would make the cast invalid.
int RegionIdOfNode(void* context, const char* nodeName) {
  return static_cast<const CAdvInterface*>(context)->HotspotIdOfNode(nodeName);
}

// The script command library's view of the interface.
void HookBeginCutscene() {
  if (!g_interface) return;
  g_interface->SetInterfaceState(false, false, false, false);
  g_interface->SetLocationLabel(g_interface->LocationLabel());
}
void HookEndCutscene() {
  if (g_interface) g_interface->SetInterfaceState(true, true, true, true);
}
void HookClearClick() {
  if (g_interface) g_interface->ClearClickFlag();
}
void HookEnterScene(CScriptScene* scene, const char* entryNode, const CharacterPos* position) {
  if (g_interface) g_interface->EnterScene(scene, entryNode, position);
}
// Ends a script's wait on a click or at a deadline. param1 is a time on the script clock, and 0 or
// less means that only a click ends the wait. The flag stays set over ticks, so a click from
// before the wait counts unless the script clears it first.
bool ClickWaitTest(const WaitCondition& c) {
  if (g_interface && g_interface->ClickFlag()) return true;
  return c.param1 > 0 && ScriptClock() >= c.param1;
}

// Reverses ToSaved. Only the fields that belong to the saved kind are used, and a kind not listed
// here, as a damaged or foreign save could hold, gives a default position.
CharacterPos FromSaved(const TSavedPos& pos) {
  switch (pos.kind) {
    case TSavedPos::Pos2D:
      return CharacterPos::Pos2D(pos.x, pos.y, static_cast<Facing>(pos.facing));
    case TSavedPos::FacingOnly:
      return CharacterPos::FacingOnly(static_cast<Facing>(pos.facing));
    case TSavedPos::Pos3D:
      return CharacterPos::Pos3D(pos.floorX, pos.floorY, pos.rotation);
    default:
      return CharacterPos();
  }
}

// Copies the fields of both the 2D and the 3D form whatever the kind is; FromSaved picks the right
// ones by kind.
TSavedPos ToSaved(const CharacterPos& pos) {
  TSavedPos saved;
  saved.kind = pos.kind;
  saved.x = pos.x;
  saved.y = pos.y;
  saved.facing = static_cast<int>(pos.facing);
  saved.floorX = pos.x3;
  saved.floorY = pos.y3;
  saved.rotation = pos.rotation;
  return saved;
}

// The centres of every hotspot's cells, in one pass over the click grid.
class THotspotCentres {
 public:
  // Adds up cell columns and rows per id. The cost is one walk over the whole grid, so code that
  // needs several centres should keep one object, as ShowHelpMarkers and JumpToHotspot do.
  explicit THotspotCentres(const WalkGrid& grid)
      : cellWidth_(grid.CellWidth()), cellHeight_(grid.CellHeight()) {
    for (int row = 0; row < grid.Height(); ++row)
      for (int column = 0; column < grid.Width(); ++column) {
        const int id = grid.Cell(column, row);
        sumX_[id] += column;
        sumY_[id] += row;
        ++count_[id];
      }
  }
  // Returns false for id 0, an id outside the table and a hotspot without cells, which also keeps
  // the division from meeting zero.
  bool Centre(int id, int& x, int& y) const {
    if (id < 1 || id > kEventTableSlots || count_[id] == 0) return false;
    // Multiplying before dividing keeps the fraction of the average, and half a cell moves from
    // the cell's corner to its middle. With cells 8 wide in columns 3 and 4: 7 * 8 / 2 + 4 = 32,
    // the border between the two.
    x = static_cast<int>(sumX_[id] * cellWidth_ / count_[id] + cellWidth_ / 2);
    y = static_cast<int>(sumY_[id] * cellHeight_ / count_[id] + cellHeight_ / 2);
    return true;
  }

 private:
  int cellWidth_, cellHeight_;
  // Has room for the 256 values of a byte, including id 0, which is counted but never returned by
  // Centre.
  long long sumX_[256] = {}, sumY_[256] = {}, count_[256] = {};
};

}  // namespace

CAdvInterface* AdvInterface() { return g_interface; }

// Order matters here: g_interface is set before the hooks are installed, since they work through
// it, and SetInterfaceState comes last because it uses the configuration and the hero name. It
// also calls the enablingChanged hook, so that hook runs while the object is still being built.
CAdvInterface::CAdvInterface(CScene* interfaceScene, CScriptScene* menuScene,
                             const TAdvInterfaceConfig& config)
    : config_(config), ui_(interfaceScene), menuScene_(menuScene) {
  if (g_interface) Log(LogWarning, "A second adventure interface replaces the first.");
  g_interface = this;
  inventory_.config = config_.inventory;
  dialog_.config = config_.dialog;
  RegisterProcess(this);
  TScriptInterfaceHooks hooks;
  hooks.beginCutscene = HookBeginCutscene;
  hooks.endCutscene = HookEndCutscene;
  hooks.clearClickFlag = HookClearClick;
  hooks.enterScene = HookEnterScene;
  SetScriptInterfaceHooks(hooks);
  SetWaitConditionTest(WaitKindClick, ClickWaitTest);
  // The commands walk and place the character this interface walks.
  if (!config_.heroName.empty()) {
    TScriptNames names = ScriptNames();
    names.hero = config_.heroName;
    SetScriptNames(names);
  }
  if (ui_) {
    SetInterfaceScene(ui_);
    if (!config_.caretNode.empty()) UI().SetCaret(ui_, config_.caretNode.c_str());
  }
  // About one text line of the first font, in logical units.
  if (const TFont* font = FontTable().Font(0)) {
    const TViewState& view = ViewState();
    const int client = view.clientHeight > 0 ? view.clientHeight : view.logicalHeight;
    // The font height is in window pixels and is scaled to logical units: a 30 pixel line with 768
    // logical and 1536 client lines gives 15, plus the margin. The fallbacks to the logical height
    // and then to 1 avoid a division by zero before the window has a size.
    labelGap_ = font->lineHeight * view.logicalHeight / (client > 0 ? client : 1) +
                EngineValues().textMargin;
  }
  ShowUiNode(config_.scrollLeft, false);
  ShowUiNode(config_.scrollRight, false);
  SetInterfaceState(true, true, true, true);
}

// The label and location nodes and the help markers are owned here and deleted directly.
// g_interface is cleared only if it still points to this object, because a second interface may
// have taken its place.
CAdvInterface::~CAdvInterface() {
  RemoveHelpMarkers();
  dialog_.Reset();
  inventory_.RemovePanel();
  inventory_.Drop();
  delete labelNode_;
  delete locationNode_;
  UnregisterProcess(this);
  SetScriptInterfaceHooks(TScriptInterfaceHooks());
  SetWaitConditionTest(WaitKindClick, nullptr);
  if (g_interface == this) g_interface = nullptr;
}

int CAdvInterface::ScreenWidth() const { return ViewState().logicalWidth; }
int CAdvInterface::ScreenHeight() const { return ViewState().logicalHeight; }

CSceneNode* CAdvInterface::UiNode(const std::string& name) const {
  return ui_ && !name.empty() ? ui_->FindNode(name.c_str()) : nullptr;
}

// Does nothing for an empty or unknown name, so parts left out of the configuration need no test
// by the caller. It also leaves a node alone that is already in the wanted state, which lets it be
// called each tick without restarting anything.
void CAdvInterface::ShowUiNode(const std::string& name, bool shown) {
  CSceneNode* node = UiNode(name);
  if (!node || node->Visible() == shown) return;
  if (shown)
    node->Show();
  else
    node->Hide();
}

// The right and bottom edges do not belong to the button, so two buttons that touch never both
// match. A node without bounds counts as not hit.
bool CAdvInterface::InButton(const std::string& name, int x, int y) const {
  CSceneNode* node = UiNode(name);
  float l, r, t, b;
  if (!node || !node->Bounds(true, l, r, t, b)) return false;
  return x >= l && x < r && y >= t && y < b;
}

// Null when there are no characters, no configured name or no such character. Callers test the
// result each time and do not store it across scene changes.
CCharacterBase* CAdvInterface::Hero() const {
  if (!HasCharacters() || config_.heroName.empty()) return nullptr;
  return Characters().Find(config_.heroName.c_str());
}

// ---- switches ----

void CAdvInterface::SetInterfaceState(bool cursorShown, bool buttonsShown, bool labelsShown,
                                      bool interactive) {
  // The four switches are stored first because the calls below read them: SetLocationLabel, for
  // one, tests buttonsShown_. Everything derived from the old state, such as label, cursor kind
  // and hovered hotspot, is then reset and found anew by the next PlayTick.
  cursorShown_ = cursorShown;
  buttonsShown_ = buttonsShown;
  labelsShown_ = labelsShown;
  interactive_ = interactive;
  label_.clear();
  cursorKind_ = 0;
  shownCursorKind_ = -1;  // kind 0 shows another node with the cursor hidden
  if (!cursorShown) DropItem();
  ShowUiNode(config_.menuButton, buttonsShown);
  ShowUiNode(config_.inventoryButton, buttonsShown);
  if (!buttonsShown) {
    ShowUiNode(config_.menuButtonDown, false);
    ShowUiNode(config_.inventoryButtonDown, false);
  }
  // The hero's idle behaviour is allowed only when the player could act, so neither a script's
  // scene nor an open inventory is disturbed by it.
  if (CCharacterBase* hero = Hero()) hero->SetBoringAllowed(interactive && mode_ == ModePlay);
  // Set directly, so hoverChanged hears no "left" for the old hotspot. If the pointer is still on
  // it, PlayTick reports it as entered again.
  hovered_ = 0;
  // The location label is shown while the buttons are.
  if (locationTextId_ >= 0 && (locationNode_ != nullptr) != buttonsShown)
    SetLocationLabel(locationTextId_);
  if (config_.hooks.enablingChanged) config_.hooks.enablingChanged(interactive);
}

// ---- input ----

void CAdvInterface::HandleEvent(const InputEvent& event) {
  // The filter sees each event first, and a true result swallows it completely, even the pointer
  // position.
  if (config_.hooks.eventFilter && config_.hooks.eventFilter(event)) return;
  auto regionAt = [&](int x, int y) {
    if (!buttonsShown_) return int(RegionScene);
    if (InButton(config_.menuButton, x, y)) return int(RegionMenuButton);
    if (InButton(config_.inventoryButton, x, y)) return int(RegionInventoryButton);
    return int(RegionScene);
  };
  switch (event.type) {
    case EventPointerMoved:
      pointerX_ = event.param1;
      pointerY_ = event.param2;
      pointerInside_ = true;
      pointerMoved_ = true;
      break;
    case EventPointerLeft:
      pointerInside_ = false;
      break;
    case EventLeftPressed:
      pointerX_ = event.param1;
      pointerY_ = event.param2;
      pointerInside_ = true;
      // The press decides what a click is for, and the release only carries it out. Pressing on
      // the menu button and releasing over the scene still requests the menu and does not make the
      // hero walk.
      pressedRegion_ = regionAt(pointerX_, pointerY_);
      break;
    case EventLeftReleased:
      if (pressedRegion_ == RegionMenuButton)
        menuRequest_ = true;
      else if (pressedRegion_ == RegionInventoryButton)
        inventoryRequest_ = true;
      else
        pendingClick_ = true;
      pressedRegion_ = RegionScene;
      break;
    case EventRightReleased:
      rightClick_ = true;
      break;
    case EventWheel:
      // Added up, because several wheel events can arrive between two ticks. PlayTick uses only
      // the sign of the sum.
      wheel_ += event.param1;
      break;
    case EventMiddleReleased:
      helpToggle_ = true;
      break;
    case EventKeyPressed:
      // Arrow keys act at once and not in Tick. Each maps to a unit direction, for example left to
      // (-1, 0) and down to (0, 1).
      if (event.param1 >= kKeyLeft && event.param1 <= kKeyDown && interactive_ && !InMenu() &&
          mode_ == ModePlay)
        JumpToHotspot(event.param1 == kKeyLeft    ? -1
                      : event.param1 == kKeyRight ? 1
                                                  : 0,
                      event.param1 == kKeyUp     ? -1
                      : event.param1 == kKeyDown ? 1
                                                 : 0);
      break;
    case EventKeyReleased:
      if (event.param1 == kKeySpace) helpToggle_ = true;
      // Leads one level back: the menu decides for itself through its hook, normal play goes to
      // the menu, and a scripted inventory closes with the sound named when it was opened. In
      // other modes the key has no effect.
      if (event.param1 == kKeyEscape && interactive_ && !escapeLocked) {
        if (InMenu()) {
          if (config_.hooks.menuEscape) config_.hooks.menuEscape();
        } else if (mode_ == ModePlay) {
          DropItem();
          GoToMenu();
        } else if (mode_ == ModeScriptedInventory) {
          CloseScriptedInventory(scriptedCloseSound_.c_str());
        }
      }
      break;
    default:
      break;
  }
}

// ---- tick ----

void CAdvInterface::Tick() {
  const int now = EngineClock();
  // Click timing: a second click within 350 ms is a double click.
  if (pendingClick_) {
    pendingClick_ = false;
    // Unlike click_, this flag outlives the tick. It is what a waiting script tests, and it stays
    // set until ClearClickFlag is called.
    clickFlag_ = true;
    if (now - lastClickTime_ < kDoubleClickTime) {
      doubleClick_ = true;
      // Moves the time back so that a third fast click is not a second double click. Clicks at
      // 1000 and 1200 store 800; one at 1300 is then 500 ms away and counts as a single click.
      lastClickTime_ = now - kDoubleClickSetBack;
    } else {
      click_ = true;
      lastClickTime_ = now;
    }
  }
  if (rightClick_) clickFlag_ = true;
  // A double click sets neither click_ nor rightClick_, so scene hooks see ClickNone for it.
  const int clickState = click_ ? ClickLeft : rightClick_ ? ClickRight : ClickNone;

  // A scene can take over the whole frame. Then no helpers, cursor, camera or mode code runs, but
  // the input flags are still cleared at the end so that old clicks do not reach the next normal
  // tick.
  if (sceneHooks_.replacementTick) {
    sceneHooks_.replacementTick(pointerX_, pointerY_, clickState);
  } else {
    TickHelpers();
    RunScheduledScripts();
    // Draws the label and cursor kind that PlayTick found in the previous tick, since the mode
    // code runs further down. The pointer position itself is current.
    UpdateCursorAndLabel();
    UpdateScrollArrows();
    // Follow the hero first, then move the camera, then publish its scroll values. Another order
    // would draw the scene with the scroll of an earlier tick.
    if (!camera_.lockX || !camera_.lockY) CenterCamera(false);
    camera_.Update(now);
    SceneView().scrollX = camera_.scrollX;
    SceneView().scrollY = camera_.scrollY;
    UpdateButtons();
    if (dialog_.Pending() && mode_ != ModeDialog) dialog_.StartPending();
    // Only a click or a right click skips a line: the second click of a
    // double click would otherwise silence the reply it started.
    if ((click_ || rightClick_) && !interactive_) StopAllTalk();

    // Space or the middle button: help markers on and off. No markers
    // come while a script holds the interface.
    bool toggled = false;
    // The request is used up even when the mode cannot show markers. In that case toggled goes
    // back to false, so the tick continues as usual; after a real switch the mode's own tick is
    // skipped, and a click of the same tick does not remove the markers just shown.
    if (helpToggle_) {
      helpToggle_ = false;
      toggled = true;
      // The markers replace the label and cursor of the thing last hovered.
      const bool markers = interactive_ && (mode_ == ModePlay || mode_ == ModeInventory ||
                                            mode_ == ModeScriptedInventory);
      if (markers) {
        label_.clear();
        cursorKind_ = 0;
      }
      if (mode_ == ModePlay && interactive_) {
        mode_ = ModeHelpScene;
        ShowHelpMarkers();
      } else if (mode_ == ModeInventory && interactive_) {
        mode_ = ModeHelpInventory;
        inventory_.ShowHelpMarkers();
      } else if (mode_ == ModeScriptedInventory && interactive_) {
        mode_ = ModeHelpScripted;
        inventory_.ShowHelpMarkers();
      } else if (mode_ == ModeHelpScene) {
        RemoveHelpMarkers();
        mode_ = ModePlay;
      } else if (mode_ == ModeHelpInventory || mode_ == ModeHelpScripted) {
        // The mode must be read after the markers go but before it changes, as it tells which of
        // the two inventory modes to return to.
        inventory_.RemoveHelpMarkers();
        mode_ = mode_ == ModeHelpInventory ? ModeInventory : ModeScriptedInventory;
      } else {
        toggled = false;
      }
    }
    if (!toggled) {
      switch (mode_) {
        case ModeDialog:
          dialog_.Tick();
          break;
        case ModePlay:
          PlayTick();
          break;
        case ModeInventory:
          InventoryTick(false);
          break;
        case ModeScriptedInventory:
          InventoryTick(true);
          break;
        case ModeInventorySlideIn:
          // The slide functions advance the panel by a step per tick and return true once it has
          // arrived; only then does the mode change.
          if (inventory_.SlideIn()) mode_ = ModeInventory;
          break;
        case ModeInventorySlideOut:
          if (inventory_.SlideOut()) {
            mode_ = ModePlay;
            inventory_.RemovePanel();
            if (config_.hooks.inventoryClosed) config_.hooks.inventoryClosed();
          }
          break;
        case ModeHelpScene:
          // This click only removes the markers. It is cleared at the end of the tick and starts
          // nothing in the scene.
          if (click_ || rightClick_) {
            RemoveHelpMarkers();
            mode_ = ModePlay;
          }
          break;
        case ModeHelpInventory:
        case ModeHelpScripted:
          if (click_ || rightClick_) {
            inventory_.RemoveHelpMarkers();
            mode_ = mode_ == ModeHelpInventory ? ModeInventory : ModeScriptedInventory;
          }
          break;
        case ModeScriptedOpening:
        case ModeScriptedClosing: {
          CSceneNode* sound = UiNode(scriptedSound_);
          CSceneObject* object = sound ? sound->GetObject(ObjectTypeSound) : nullptr;
          // Waits until the opening or closing sound has ended. A node or sound object that cannot
          // be found counts as ended, otherwise the interface would stay in this mode for good.
          if (!object || object->IsDone(-1)) {
            if (mode_ == ModeScriptedOpening) {
              mode_ = ModeScriptedInventory;
            } else {
              mode_ = ModePlay;
              inventory_.RemovePanel();
            }
          }
          break;
        }
        default:
          break;
      }
    }
    if (sceneHooks_.frame) sceneHooks_.frame(pointerX_, pointerY_, clickState);
  }
  // These flags are valid for one tick. A right click or button request that the current mode did
  // not use is lost here and not carried over.
  click_ = doubleClick_ = rightClick_ = false;
  menuRequest_ = inventoryRequest_ = false;
  wheel_ = 0;
  pointerMoved_ = false;
}

// Each helper shows one node at a time out of the lists for its type and picks another when that
// one has finished. A negative type turns the helper off.
void CAdvInterface::TickHelpers() {
  const int now = EngineClock();
  for (SceneHelper& helper : helpers_) {
    if (helper.type < 0) continue;
    if (helper.type >= SceneHelper::kTypes) {
      Log(LogFatal, "Bad helper type id!");
      helper.type = -1;
      continue;
    }
    if (helper.shown) {
      // The node counts as finished only when every object in it has; a node without objects is
      // finished at once.
      bool done = true;
      for (CSceneObject* o : helper.shown->Objects())
        if (!o->IsDone(-1)) done = false;
      if (!done) continue;
    }
    SceneHelper::TList* list = &helper.regular[helper.type];
    // When its time has come, one pick is taken from the rare list and the next is set 10 to 20
    // seconds ahead: at 50000 that is 60000 to 69999. Without rare entries the time stays as it
    // is.
    if (now >= helper.nextRare && helper.rare[helper.type].count > 0) {
      list = &helper.rare[helper.type];
      helper.nextRare = now + 10000 + Random() % 10000;
    }
    if (list->count <= 0) continue;
    int pick = Random() % list->count;
    // Avoids showing the same entry twice in a row by moving on to the next one. With three
    // entries and the last one, index 2, picked again, the result is 0. A list of one entry has no
    // choice and repeats.
    if (list->count >= 2 && pick == list->last) pick = (pick + 1) % list->count;
    list->last = pick;
    if (helper.shown) helper.shown->Hide();
    // An unknown node name leaves shown null, so the helper simply picks again in the next tick.
    helper.shown = helper.scene ? helper.scene->FindNode(list->names[pick]) : nullptr;
    if (helper.shown) helper.shown->Show();
  }
}

void CAdvInterface::UpdateCursorAndLabel() {
  // The held item's node and the cursor follow the pointer.
  inventory_.PlaceHeldNode(pointerX_, pointerY_, pointerInside_);
  if (cursorKind_ != shownCursorKind_) SetCursorNode(cursorKind_);
  if (cursorNode_) {
    SetNodePos(cursorNode_, static_cast<float>(pointerX_), static_cast<float>(pointerY_));
    // Half transparent while the cursor is switched off, so the player sees where the pointer is
    // but also that clicks do nothing.
    SetAlpha(cursorNode_, cursorShown_ ? 255 : 128);
    if (pointerInside_ && !cursorNode_->Visible()) cursorNode_->Show();
    if (!pointerInside_ && cursorNode_->Visible()) cursorNode_->Hide();
  }
  // The node is only hidden here and kept for the next label; it is deleted in the destructor.
  if (label_.empty() || !labelsShown_ || !pointerInside_) {
    if (labelNode_ && labelNode_->Visible()) labelNode_->Hide();
    return;
  }
  SetLabelText(label_);
  if (!labelNode_) return;
  // Shown before it is placed: its size is known once its text is laid out.
  if (!labelNode_->Visible()) labelNode_->Show();
  float l = 0, r = 0, t = 0, b = 0;
  const bool sized = labelNode_->Bounds(false, l, r, t, b);
  const int w = sized ? static_cast<int>(r - l) : 0;
  const int h = sized ? static_cast<int>(b - t) : 0;
  int x, y;
  if (cursorShown_) {
    const bool kind = cursorKind_ != 0;
    x = pointerX_ + (kind ? config_.labelOffsetKindX : config_.labelOffsetX);
    y = pointerY_ + (kind ? config_.labelOffsetKindY : config_.labelOffsetY);
  } else {
    // Without a cursor the label is centred above the pointer: pointer 100 and width 60 start it
    // at 70. If that would leave the top of the screen, it goes below the pointer instead.
    x = pointerX_ - w / 2;
    y = pointerY_ - labelGap_ - h;
    if (y < 0) y = pointerY_ + labelGap_;
  }
  // The text margin stays free at the left and right edges.
  const int margin = EngineValues().textMargin;
  // The right edge is handled before the left, so a label wider than the screen starts at the left
  // margin and runs out on the right. Example: width 1024, margin 10, label 200 wide at 900 moves
  // to 814.
  if (x + w > ScreenWidth() - margin) x = ScreenWidth() - margin - w;
  if (x < margin) x = margin;
  // Near the bottom the label flips to above the pointer, whatever offset was used before.
  if (y + h > ScreenHeight()) y = pointerY_ - 25 - h;
  SetNodePos(labelNode_, static_cast<float>(x), static_cast<float>(y));
}

void CAdvInterface::SetLabelText(const std::u16string& text) {
  if (!ui_) return;
  // Created at the first label and reused afterwards. Text -1 means that no database text is
  // shown, since the words come through SetOverrideText, and the width of three screens keeps a
  // normal label on one line.
  if (!labelNode_) {
    labelNode_ = ui_->CreateNode(nullptr, nullptr);
    if (!labelNode_) return;
    if (CSceneObject* o = labelNode_->AddObjectOfType(ObjectTypeText))
      if (auto* rec = static_cast<TPropsText*>(o->GetProps())) {
        rec->Font = 0;
        rec->Text = -1;
        rec->MaxWidth = 3 * ScreenWidth();
      }
    if (TPropsNode* p = labelNode_->Props()) p->PivotType = PivotLeftUp;
    PlaceOnTop(labelNode_, kLabelOrderLevel, 0);
    labelShown_.clear();
  }
  auto* object = dynamic_cast<CSceneObjectText*>(labelNode_->GetObject(ObjectTypeText));
  if (!object) return;
  if (TPropsText* rec = object->PropsText()) {
    TPropsColor c{static_cast<uint8_t>(labelColor_[0]), static_cast<uint8_t>(labelColor_[1]),
                  static_cast<uint8_t>(labelColor_[2]), static_cast<uint8_t>(labelColor_[3])};
    // Compared first, as this runs on each tick with a visible label and a dirty object costs
    // work.
    if (std::memcmp(&rec->Color, &c, sizeof c) != 0) {
      rec->Color = c;
      object->SetDirty(true);
    }
  }
  if (text != labelShown_) {
    labelShown_ = text;
    object->SetOverrideText(text.c_str());
    // A visible text is hidden and shown again so that the new words are laid out;
    // UpdateCursorAndLabel needs their size right afterwards.
    if (labelNode_->Visible()) {
      labelNode_->Hide();
      labelNode_->Show();
    }
  }
}

// Only stores the values; SetLabelText applies them the next time a label is drawn. EnterScene
// sets the colour back to white.
void CAdvInterface::SetLabelColor(int r, int g, int b, int a) {
  labelColor_[0] = r;
  labelColor_[1] = g;
  labelColor_[2] = b;
  labelColor_[3] = a;
}

bool CAdvInterface::LabelPosition(int& x, int& y) const {
  if (!labelNode_ || !labelNode_->Visible() || !labelNode_->Props()) return false;
  x = static_cast<int>(labelNode_->Props()->PosX);
  y = static_cast<int>(labelNode_->Props()->PosY);
  return true;
}

// Hides the old cursor before looking for the new one and records the kind even if no node is
// found, so UpdateCursorAndLabel does not repeat the search each tick. An unknown kind or one
// without a node of its own gets the main cursor.
void CAdvInterface::SetCursorNode(int kind) {
  if (cursorNode_) cursorNode_->Hide();
  cursorNode_ = nullptr;
  shownCursorKind_ = kind;
  std::string name;
  if (kind == 0)
    name = cursorShown_ ? config_.cursorMain : config_.cursorNo;
  else if (kind == CursorNone)
    return;
  else if (kind > 0 && kind < kCursorKinds && !config_.cursorNodes[kind].empty())
    name = config_.cursorNodes[kind];
  else
    name = config_.cursorMain;
  cursorNode_ = UiNode(name);
  if (!cursorNode_) return;
  PlaceOnTop(cursorNode_, kCursorOrderLevel, 10);
  SetNodePos(cursorNode_, static_cast<float>(pointerX_), static_cast<float>(pointerY_));
  // Shown anew, so its animation starts from the first frame.
  if (cursorNode_->Visible()) cursorNode_->Hide();
  if (pointerInside_) cursorNode_->Show();
}

void CAdvInterface::UpdateScrollArrows() {
  // scrollArrowsForced lets the arrows appear even while a script has switched the player's input
  // off.
  const bool active = interactive_ || scrollArrowsForced;
  const bool wide = camera_.maxX > 0;
  ShowUiNode(config_.scrollLeft, active && wide && camera_.scrollX < camera_.maxX);
  ShowUiNode(config_.scrollRight, active && wide && camera_.scrollX > 0);
}

void CAdvInterface::UpdateButtons() {
  if (!buttonsShown_) return;
  // The test uses the normal button's node in both states, the same one HandleEvent uses. The
  // highlighted node is just a picture and need not have the same size.
  const bool overMenu = pointerInside_ && InButton(config_.menuButton, pointerX_, pointerY_);
  const bool overInv = pointerInside_ && InButton(config_.inventoryButton, pointerX_, pointerY_);
  if (!config_.menuButtonDown.empty()) {
    ShowUiNode(config_.menuButtonDown, overMenu);
    ShowUiNode(config_.menuButton, !overMenu);
  }
  if (!config_.inventoryButtonDown.empty()) {
    ShowUiNode(config_.inventoryButtonDown, overInv);
    ShowUiNode(config_.inventoryButton, !overInv);
  }
}

// ---- play ----

void CAdvInterface::PlayTick() {
  if (!interactive_) return;
  CScriptItem* held = inventory_.Held();
  // 1. The wheel cycles the held item through the carried items.
  if (wheel_ != 0 && held) {
    std::vector<CScriptItem*> items = inventory_.CarriedItems();
    int index = -1;
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i] == held) index = static_cast<int>(i);
    if (!items.empty()) {
      const int n = static_cast<int>(items.size());
      // Rolling down goes forward and rolling up back, with wrap-around: at index 0 of 3 items a
      // step back gives (-1 % 3 + 3) % 3 = 2. A held item that is not in the list leads to the
      // first one.
      const int step = wheel_ < 0 ? 1 : -1;
      int next = index < 0 ? 0 : ((index + step) % n + n) % n;
      if (items[next] != held) HoldItem(items[next]);
      held = inventory_.Held();
    }
  }
  // 2. The hovered hotspot.
  const int id = pointerInside_ ? HotspotAt(pointerX_ + ScrollX(), pointerY_ + ScrollY()) : 0;
  if (id != hovered_) {
    if (sceneHooks_.hoverChanged) {
      // The old hotspot is reported as left before the new one is reported as entered, and 0 is
      // not reported at all.
      if (hovered_) sceneHooks_.hoverChanged(hovered_, false);
      if (id) sceneHooks_.hoverChanged(id, true);
    }
    hovered_ = id;
  }
  // 3. Label and cursor kind.
  CScriptEvent* event = held ? itemTable_.Resolve(id) : hotspotTable_.Resolve(id);
  if (event) {
    cursorKind_ = event->cursorKind;
    const char16_t* text = event->textId >= 0 ? GetText(event->textId) : nullptr;
    label_ = text ? text : u"";
    // Only a label the player sees counts (an exit's empty text does not).
    if (!event->seen && labelsShown_ && !label_.empty()) {
      event->seen = true;
      // Counts each event once, however often the pointer returns to it. Labels hidden by a script
      // do not count.
      HelpCount = HelpCount + 1;
    }
  } else {
    cursorKind_ = 0;
    label_.clear();
  }
  // 4. Double click: the hero arrives at once.
  if (doubleClick_) {
    if (config_.hooks.doubleClick) config_.hooks.doubleClick();
    if (CCharacterBase* hero = Hero()) hero->FinishWalk();
  }
  // 5. Click.
  if (click_) {
    if (held) {
      // An item is used only where a label was shown for it. The event goes to the script thread
      // along with the callback.
      if (event && !label_.empty() && event->callback) {
        StartScriptThread(event->callback, event);
      } else {
        // The local held pointer is kept because the hook needs the item after DropItem has
        // emptied the hand.
        DropItem();
        // Empty scene only drops it; a hotspot gets an answer.
        if (id != 0 && hotspotTable_.Resolve(id) && config_.hooks.itemUnused)
          config_.hooks.itemUnused(held, nullptr);
      }
    } else if (event) {
      // An event without a callback still takes the click, so the hero does not walk to it.
      if (event->callback) StartScriptThread(event->callback, event);
    } else if (CCharacterBase* hero = Hero()) {
      if (hero->IsShown() && !walkLocked) {
        hero->GotoXY(pointerX_ + ScrollX(), pointerY_ + ScrollY(), 0);
      }
    }
  }
  // 6. Right click opens the inventory.
  if (rightClick_ && buttonsShown_ && !inventoryLocked) {
    DropItem();
    OpenInventory();
    // Leaves early so that a button request from the same tick cannot act on top of the opening
    // inventory.
    return;
  }
  // 7. The buttons.
  if (menuRequest_) {
    DropItem();
    GoToMenu();
  } else if (inventoryRequest_ && !inventoryLocked) {
    OpenInventory();
  }
}

// ---- help markers over the scene ----

void CAdvInterface::ShowHelpMarkers() {
  // Removes markers left from before, so a second call does not put new ones over them.
  RemoveHelpMarkers();
  CSceneNode* source = UiNode(config_.cursorHelp);
  if (!source || !scene_) return;
  // Marks what can be clicked at this moment: with an item in hand that is just the hotspots with
  // an event for the item.
  const TEventTable& table = inventory_.Held() ? itemTable_ : hotspotTable_;
  const THotspotCentres centres(scene_->ClickGrid());
  int index = 0;
  for (int id = 1; id <= kEventTableSlots; ++id) {
    CScriptEvent* event = table.Resolve(id);
    int x, y;
    if (!event || !centres.Centre(id, x, y)) continue;
    CSceneNode* marker = ui_->CloneNode(source);
    if (!marker) continue;
    // Must come before the scroll factors are set, since PlaceOnTop puts them to 0. The rising
    // index gives overlapping markers a fixed order.
    PlaceOnTop(marker, kHelpOrderLevel, index++);
    // Placed in the scene, so it stays on its hotspot while the camera moves.
    marker->Props()->ScrollX = marker->Props()->ScrollY = 1;
    SetNodePos(marker, static_cast<float>(x), static_cast<float>(y));
    marker->Show();
    helpMarkers_.push_back(marker);
  }
}

void CAdvInterface::RemoveHelpMarkers() {
  // The clones are owned by this list, and clearing it afterwards makes a repeated call harmless.
  for (CSceneNode* node : helpMarkers_) delete node;
  helpMarkers_.clear();
}

// ---- hotspots ----

bool CAdvInterface::JumpToHotspot(int dx, int dy) {
  if (!scene_) return false;
  const TEventTable& table = inventory_.Held() ? itemTable_ : hotspotTable_;
  const THotspotCentres centres(scene_->ClickGrid());
  const int fromX = pointerX_ + ScrollX(), fromY = pointerY_ + ScrollY();
  int bestX = 0, bestY = 0;
  int64_t best = -1;
  for (int id = 1; id <= kEventTableSlots; ++id) {
    int x, y;
    if (!table.Resolve(id) || !centres.Centre(id, x, y)) continue;
    // Ahead in the direction, within 60 degrees of it; nearer along the
    // direction and less off to the side is better.
    const int64_t along = int64_t(x - fromX) * dx + int64_t(y - fromY) * dy;
    const int64_t aside = std::abs(int64_t(x - fromX) * dy - int64_t(y - fromY) * dx);
    if (along <= 0 || aside > 2 * along) continue;
    // Distance to the side weighs double. Going right, a hotspot at (+100, +50) scores 100 + 2 *
    // 50 = 200 and one at (+180, 0) scores 180, so the farther but straight one wins.
    const int64_t score = along + 2 * aside;
    if (best < 0 || score < best) best = score, bestX = x, bestY = y;
  }
  if (best < 0) return false;
  // Converted back to screen units. The fields are set here as well as the real pointer, so that
  // the next tick works with the new place even before a move event arrives.
  pointerX_ = bestX - ScrollX();
  pointerY_ = bestY - ScrollY();
  pointerInside_ = true;
  pointerMoved_ = true;
  MovePointerTo(pointerX_, pointerY_);
  return true;
}

int CAdvInterface::HotspotAt(int sceneX, int sceneY) const {
  if (!scene_) return 0;
  const int id = scene_->ClickGrid().LevelAt(sceneX, sceneY);
  // Grid values beyond the event table are treated as no hotspot, so the result can be used as a
  // table id without another check.
  return id >= 1 && id <= kEventTableSlots ? id : 0;
}

// Walks the whole click grid for a single answer, so it is meant for occasional calls and not for
// loops.
bool CAdvInterface::HotspotCenter(int id, int& x, int& y) const {
  return scene_ && THotspotCentres(scene_->ClickGrid()).Centre(id, x, y);
}

// Returns 0 if the scene, the node or its click map object is not there. The event tables are
// built with these ids, and they are the same numbers that HotspotAt reads from the grid.
int CAdvInterface::HotspotIdOfNode(const char* nodeName) const {
  if (!scene_ || !nodeName) return 0;
  CSceneNode* node = scene_->FindNode(nodeName);
  if (!node) return 0;
  CSceneObject* object = node->GetObject(ObjectTypeClickMapItem);
  int id = 0;
  if (!object || !object->GetId(id)) return 0;
  return id;
}

int CAdvInterface::PendingDelayedCalls() const { return ScheduledScriptCount(); }

// ---- camera ----

void CAdvInterface::SetCameraLock(bool xLocked, bool yLocked) {
  camera_.lockX = xLocked;
  camera_.lockY = yLocked;
}

// Aims the camera at the hero; with jump it takes effect in this call, otherwise Tick moves it
// along. Without a hero, a jump aims at the middle of the current view. A hero with a 3D position
// does not move the camera.
void CAdvInterface::CenterCamera(bool jump) {
  CCharacterBase* hero = Hero();
  if (!hero) {
    if (jump)
      camera_.Follow(camera_.scrollX + ScreenWidth() / 2.0f,
                     camera_.scrollY + ScreenHeight() / 2.0f, ScreenWidth(), ScreenHeight(), true);
    return;
  }
  const CharacterPos pos = hero->GetPos();
  if (pos.kind != CharacterPos2D) return;
  camera_.Follow(static_cast<float>(pos.x), static_cast<float>(pos.y), ScreenWidth(),
                 ScreenHeight(), jump);
  // A jump is published at once, so the next picture does not show one frame with the old scroll.
  if (jump) {
    SceneView().scrollX = camera_.scrollX;
    SceneView().scrollY = camera_.scrollY;
  }
}

// ---- texts ----

void CAdvInterface::SetLocationLabel(int textId) {
  // The id is stored even when nothing can be shown, which lets SetInterfaceState create the label
  // later when the buttons return. A negative id removes it for good.
  locationTextId_ = textId;
  delete locationNode_;
  locationNode_ = nullptr;
  ShowUiNode(config_.locationBackground, false);
  if (textId < 0 || !buttonsShown_ || !ui_) return;
  locationNode_ =
      CreateTextNode(ui_, 0, textId, config_.locationX, config_.locationY, ScreenWidth(), 0);
  // One level below the hotspot label and on the cursor's level, but with order 0 where the cursor
  // has 10.
  PlaceOnTop(locationNode_, kLabelOrderLevel - 1, 0);
  ShowUiNode(config_.locationBackground, true);
}

void CAdvInterface::StopAllTalk() {
  if (!HasCharacters()) return;
  const auto& registry = Characters().Registry();
  for (CCharacterBase* c = registry.First(); c; c = registry.Next(c)) c->StopTalk();
}

// ---- inventory ----

void CAdvInterface::OpenInventory() {
  // Works from normal play alone, so a request during a dialog, a slide or help markers is
  // ignored.
  if (mode_ != ModePlay) return;
  if (CCharacterBase* hero = Hero()) {
    // The hero stops walking, because the scene goes on being ticked behind the panel.
    hero->Stand();
    hero->SetBoringAllowed(false);
  }
  mode_ = ModeInventorySlideIn;
  label_.clear();
  cursorKind_ = 0;
  inventory_.CreatePanel(false);
  if (config_.hooks.inventoryOpened) config_.hooks.inventoryOpened(inventory_.PanelX());
}

void CAdvInterface::CloseInventory() {
  if (inventoryLocked) return;
  if (mode_ != ModeInventory && mode_ != ModeInventorySlideIn) return;
  // The table must fit the held item before PlayTick uses it again, since the item may have been
  // chosen inside the panel.
  if (inventory_.Held()) RefillItemTable();
  // The panel stays until the slide has ended; Tick then removes it and calls inventoryClosed.
  mode_ = ModeInventorySlideOut;
  if (CCharacterBase* hero = Hero()) hero->SetBoringAllowed(interactive_);
  inventory_.StartSlideOut();
}

void CAdvInterface::LayoutInventory() { inventory_.Layout(); }

void CAdvInterface::InventoryTick(bool scripted) {
  // Laid out before the mouse is handled, so that a click meets the items as they are now.
  if (inventory_.CarriedChanged()) inventory_.Layout();
  const bool close = inventory_.HandleMouse(scripted);
  // A scripted inventory ignores the wish to close by mouse; it ends through
  // CloseScriptedInventory.
  if (close && !scripted) CloseInventory();
}

void CAdvInterface::HoldItem(CScriptItem* item) {
  inventory_.Hold(item);
  // Follows Hold, as the table is built from the item that inventory_ reports as held.
  RefillItemTable();
  // The items' handling events follow the selection at once.
  AssignItemEvents(inventory_.config.itemEventScene.c_str(), inventory_.Held());
  if (inventory_.PanelExists()) inventory_.Layout();
}

void CAdvInterface::DropItem() {
  // Called freely from many places, so it must do nothing when the hand is empty and not rebuild
  // the tables each time.
  if (!inventory_.Held()) return;
  inventory_.Drop();
  RefillItemTable();
  AssignItemEvents(inventory_.config.itemEventScene.c_str(), nullptr);
  if (inventory_.PanelExists()) inventory_.Layout();
}

CScriptItem* CAdvInterface::HeldItem() const { return inventory_.Held(); }

// Cleared first, so without a scene or held item the table stays empty and no entry of the former
// item is left.
void CAdvInterface::RefillItemTable() {
  itemTable_.Clear();
  if (scene_ && inventory_.Held())
    BuildItemOnHotspotTable(scene_->name, inventory_.Held(), RegionIdOfNode, this, itemTable_);
}

// Showing the sound node starts the opening phase, which Tick ends when the sound is done. Null
// and an empty name both mean no sound, and the inventory is then usable at once.
void CAdvInterface::OpenScriptedInventory(const char* soundNode, const char* closeSoundNode) {
  scriptedSound_ = soundNode ? soundNode : "";
  scriptedCloseSound_ = closeSoundNode ? closeSoundNode : "";
  inventory_.CreatePanel(true);
  mode_ = scriptedSound_.empty() ? ModeScriptedInventory : ModeScriptedOpening;
  if (!scriptedSound_.empty()) ShowUiNode(scriptedSound_, true);
}

void CAdvInterface::CloseScriptedInventory(const char* soundNode) {
  scriptedSound_ = soundNode ? soundNode : "";
  // The item is let go before the panel closes, so nothing chosen in a scripted inventory is
  // carried into normal play.
  inventory_.Drop();
  if (scriptedSound_.empty()) {
    mode_ = ModePlay;
    inventory_.RemovePanel();
  } else {
    mode_ = ModeScriptedClosing;
    ShowUiNode(scriptedSound_, true);
  }
}

// ---- scenes ----

void CAdvInterface::ReleaseScene() {
  RemoveHelpMarkers();
  inventory_.RemovePanel();
  inventory_.Drop();
  dialog_.Reset();
  hotspotTable_.Clear();
  itemTable_.Clear();
  if (HasCharacters()) Characters().EnterScene(nullptr);
  if (scene_) scene_->Unload();
}

// Changes to another scene. An entry node takes precedence over position, and with neither the
// hero stays where he was. restored is true for loaded games, where EnterSavedScene centres the
// camera itself.
void CAdvInterface::EnterScene(CScriptScene* scene, const char* entryNode,
                               const CharacterPos* position, bool restored) {
  if (!scene) return;
  const int now = EngineClock();
  // 1. Back to the entry state.
  SetLabelColor(255, 255, 255, 255);
  SetLocationLabel(-1);
  pressedRegion_ = RegionScene;
  // Hooks and helpers belong to one scene, so they are dropped before the new scene's scripts can
  // set their own.
  sceneHooks_ = TAdvSceneHooks();
  for (SceneHelper& helper : helpers_) helper = SceneHelper();
  inventory_.SetFirst(0);
  mode_ = ModePlay;
  // 2. Play time: the menu does not count.
  playTime_.SceneEntered(scene == menuScene_, static_cast<uint32_t>(now));
  // The picture of the saves from here on: the scene being left as last
  // drawn; back from the menu to the game, still the one before the menu;
  // a new or loaded game starts without one.
  if (scene_ && !InMenu())
    savePicture_ = std::move(lastFrame_);
  else if (!returningFromMenu_)
    savePicture_ = TRgbaPicture();
  lastFrame_ = TRgbaPicture();
  // 3. The scene itself. What the stopped scripts put over every scene
  // goes with them; the script asking for the change keeps its fade.
  const ScriptThreadSlot* asking = CurrentScriptThread();
  ResetStoppedScriptOverlays(asking ? asking->id : -1);
  StopAllScriptThreads();
  ReleaseScene();
  scene_ = scene;
  // Loaded anew, so nothing of an earlier visit stays behind.
  if (scene_->Nodes().Count() > 0) scene_->Unload();
  scene_->Load();
  ClearScheduledScripts();
  const TPropsScene* header = scene_->Header();
  // A scene without a header gets the size 0 x 0.
  camera_.SetLimits(header ? header->DimX : 0, header ? header->DimY : 0, ScreenWidth(),
                    ScreenHeight());
  // 4. Tables, start script, walk grids and levels.
  BuildHotspotTable(scene_->name, RegionIdOfNode, this, hotspotTable_);
  if (HasSounds()) {
    const WalkGrid& sounds = scene_->WalkSoundGrid();
    Sounds().SetWalkSoundGrid({sounds.Width(), sounds.Height(), sounds.CellWidth(),
                               sounds.CellHeight(), sounds.Empty() ? nullptr : sounds.Cells()});
  }
  if (HasCharacters()) {
    Characters().EnterScene(scene_);
    Characters().SetWaypointSkip(CharacterWorld::kDefaultWaypointSkip);
  }
  // 5. The hero.
  if (CCharacterBase* hero = Hero()) {
    hero->Stand();
    StopAllTalk();
    hero->SetMayChangeArea(false);
    if (entryNode) {
      CSceneNode* node = scene_->FindNode(entryNode);
      CSceneObject* p2 = node ? node->GetObject(ObjectTypeCharPos2D) : nullptr;
      CSceneObject* p3 = node ? node->GetObject(ObjectTypeCharPos3D) : nullptr;
      if (p2 && p2->GetProps()) {
        const auto* p = static_cast<const TPropsCharPos2D*>(p2->GetProps());
        // The Phase field of a 2D position node holds the facing.
        hero->SetPos(CharacterPos::Pos2D(p->PosX, p->PosY, static_cast<Facing>(p->Phase)));
      } else if (p3 && p3->GetProps()) {
        const auto* p = static_cast<const TPropsCharPos3D*>(p3->GetProps());
        // The node stores degrees and the character takes radians: 90 becomes about 1.571 before
        // it is normalised.
        hero->SetPos(CharacterPos::Pos3D(p->PosX, p->PosY,
                                         NormaliseRotation(p->Rotation * 3.14159265f / 180.0f)));
      } else {
        Log(LogWarning, "Node is not Character position!");
      }
    } else if (position) {
      hero->SetPos(*position);
    }
  }
  StartSceneStartScript(scene_->name);
  scene_->StartSceneScript(entryNode);
  SetInterfaceState(true, true, true, true);
  if (config_.hooks.sceneChanged) config_.hooks.sceneChanged(scene_);
  // 6. The camera.
  if (!restored) CenterCamera(true);
  SceneView().scrollX = camera_.scrollX;
  SceneView().scrollY = camera_.scrollY;
  // 7. The automatic savegame, only for a game scene (a first start that
  // enters the menu must not leave one behind).
  if (!InMenu() && !config_.autosaveName.empty()) Save(config_.autosaveName.c_str());
}

void CAdvInterface::GoToMenu() {
  // Being in the menu already must not store the menu as the scene to return to.
  if (!menuScene_ || InMenu()) return;
  // Scene and position are noted before EnterScene replaces them. Saving from the menu uses them
  // too, through CaptureSave.
  returnScene_ = scene_;
  CCharacterBase* hero = Hero();
  returnPos_ = hero ? hero->GetPos() : CharacterPos();
  EnterScene(menuScene_, nullptr, nullptr);
}

void CAdvInterface::ReturnFromMenu() {
  CScriptScene* target = returnScene_;
  if (!target) return;
  // Copied to locals because the fields are cleared or may change while the scene is entered.
  // Without a stored scene, as after a start straight into the menu, the function does nothing.
  const CharacterPos pos = returnPos_;
  returnScene_ = nullptr;
  returningFromMenu_ = true;
  EnterScene(target, nullptr, &pos);
  // The flag is only set around this one call; it tells EnterScene to keep the picture taken
  // before the menu.
  returningFromMenu_ = false;
  if (config_.hooks.returnedFromMenu) config_.hooks.returnedFromMenu();
}

// ---- saving ----

bool CAdvInterface::CanSave() {
  if (!scene_) return false;
  if (InMenu()) return returnScene_ != nullptr;
  return true;
}

// Describes the running game even while the menu is open, by using the scene and position stored
// by GoToMenu. Returns the text id of the scene, or -1 without one.
int CAdvInterface::CaptureSave(CAdvSave& save) {
  CScriptScene* scene = InMenu() ? returnScene_ : scene_;
  CCharacterBase* hero = Hero();
  const CharacterPos pos = InMenu() ? returnPos_ : hero ? hero->GetPos() : CharacterPos();
  save.heroPos = ToSaved(pos);
  save.sceneName = scene && scene->name ? scene->name : "";
  return scene ? scene->textId : -1;
}

bool CAdvInterface::HasScene(const char* name) {
  // The menu and the interface scene are no places to restore: entering
  // them from a savegame breaks the interface for the rest of the run.
  CScriptScene* scene = name ? FindScriptScene(name) : nullptr;
  if (!scene || scene == menuScene_ || static_cast<CScene*>(scene) == ui_) return false;
  // An empty list of locations allows all scenes except the two refused above; otherwise the name
  // has to be in the list.
  if (config_.locations.empty()) return true;
  for (const std::string& location : config_.locations)
    if (location == name) return true;
  return false;
}

void CAdvInterface::SetReturnScene(const char* name, const TSavedPos& pos) {
  returnScene_ = FindScriptScene(name);
  returnPos_ = FromSaved(pos);
}

// An unknown name changes nothing. The camera jump comes after EnterScene, which leaves it out for
// restored scenes.
void CAdvInterface::EnterSavedScene(const char* name, const TSavedPos& heroPos) {
  CScriptScene* scene = FindScriptScene(name);
  if (!scene) return;
  const CharacterPos pos = FromSaved(heroPos);
  EnterScene(scene, nullptr, &pos, true);
  CenterCamera(true);
}

bool CAdvInterface::Save(const char* baseName) {
  // The play time travels with the savegame.
  playTime_.SceneEntered(InMenu(), static_cast<uint32_t>(EngineClock()));
  // The picture is written only after the game itself was saved, so a failed save does not replace
  // the older picture.
  if (!SaveGame(baseName, save_, *this)) return false;
  WriteSavePicture(baseName, SavePictureNow());
  return true;
}

// Returns a reference to a member, which the next scene change may move from or empty, so it
// should be used at once and not kept.
const TRgbaPicture& CAdvInterface::SavePictureNow() const {
  // In a game scene after its first frame: that scene as last drawn.
  return !InMenu() && !lastFrame_.Empty() ? lastFrame_ : savePicture_;
}

int CAdvInterface::Load(const char* baseName) {
  // A failed load keeps the way back to the running game.
  CScriptScene* previousReturn = returnScene_;
  const CharacterPos previousPos = returnPos_;
  // Cleared before loading, because LoadGame may set a new way back through SetReturnScene, and
  // the old one must not survive a successful load.
  returnScene_ = nullptr;
  const int result = LoadGame(baseName, save_, *this);
  // 0 means success; other results are passed on to the caller unchanged.
  if (result != 0) {
    returnScene_ = previousReturn;
    returnPos_ = previousPos;
  }
  return result;
}

// Ends the count of play time before saving, so the last stretch is included. Leaving from the
// menu still saves the game behind it, and without one CanSave prevents the save.
void CAdvInterface::SaveAtExit() {
  playTime_.ProgramEnds(static_cast<uint32_t>(EngineClock()));
  if (!config_.autosaveName.empty() && CanSave() &&
      SaveGame(config_.autosaveName.c_str(), save_, *this))
    WriteSavePicture(config_.autosaveName.c_str(), SavePictureNow());
}
