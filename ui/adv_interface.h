#pragma once
// The adventure interface: the player's hand in the game. It turns pointer
// and key events into cursor shapes, hotspot labels, walks of the hero and
// scripted events; it owns the interface scene, the current game scene and
// the switch to and from the menu scene, the camera of wide scenes, the
// inventory panel and the dialog choice list. It is the engine's one
// process: the frame tick hands it every event, then ticks it once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "characters/character_base.h"
#include "engine/process.h"
#include "persist/adv_save.h"
#include "persist/save_game.h"
#include "persist/save_picture.h"
#include "persist/settings.h"
#include "script/event_tables.h"
#include "ui/camera_scroll.h"
#include "ui/dialog_choices.h"
#include "ui/hint_page.h"
#include "ui/inventory.h"

class CScene;
class CSceneNode;
class CScriptScene;
class CScriptItem;
struct InputEvent;

enum InterfaceMode : int {
  ModeDialog = 0,     // a choice list is shown or a theme runs
  ModePlay = 1,       // the player acts in the scene
  ModeInventory = 3,  // inventory open
  ModeInventorySlideIn = 4,
  ModeInventorySlideOut = 5,
  ModeHelpScene = 6,          // help markers over the scene's hotspots
  ModeHelpInventory = 7,      // help markers over the inventory items
  ModeScriptedInventory = 8,  // inventory inside a scripted screen
  ModeHelpScripted = 9,       // help markers shown from mode 8
  ModeScriptedOpening = 10,   // waiting for the opening sound of mode 8
  ModeScriptedClosing = 11,   // waiting for the closing sound of mode 8
};

enum TPressedRegion : int { RegionScene = 0, RegionMenuButton = 2, RegionInventoryButton = 3 };

// The click state handed to the per-frame hooks.
enum TClickState : int { ClickNone = 0, ClickLeft = 1, ClickRight = 2 };

constexpr int kCursorKinds = 14;  // cursor kinds 0..13
// A second click sooner than this after the first is a double click.
constexpr int kDoubleClickTime = 350;
constexpr int kSceneHelpers = 10;

// Functions of the episode the interface calls. Any may be null.
struct TAdvInterfaceHooks {
  // Sees every input event first; true ends its handling.
  bool (*eventFilter)(const InputEvent& event) = nullptr;
  void (*inventoryOpened)(int panelX) = nullptr;
  void (*inventoryClosed)() = nullptr;
  // Each inventory frame; true consumes the click.
  bool (*inventoryFrame)(int x, int y, int click) = nullptr;
  void (*enablingChanged)(bool interactive) = nullptr;
  void (*sceneChanged)(CScriptScene* scene) = nullptr;
  void (*returnedFromMenu)() = nullptr;
  // Escape released while the menu scene is current.
  void (*menuEscape)() = nullptr;
  void (*doubleClick)() = nullptr;
  // A held item used where it has no use, after it is put back: on a shown
  // hotspot without an event for it (`target` null), or on another item it
  // does not combine with.
  void (*itemUnused)(CScriptItem* held, CScriptItem* target) = nullptr;
};

// Hooks that belong to the current scene: cleared at every scene entry.
struct TAdvSceneHooks {
  void (*hoverChanged)(int hotspotId, bool on) = nullptr;
  // After the tick's mode work (pointer position and click state).
  void (*frame)(int x, int y, int click) = nullptr;
  // In place of the whole tick when set.
  void (*replacementTick)(int x, int y, int click) = nullptr;
};

// The configuration the episode's start fills: names are nodes of the
// interface scene (empty: that element is not drawn).
struct TAdvInterfaceConfig {
  std::string menuButton, menuButtonDown;
  std::string inventoryButton, inventoryButtonDown;
  std::string cursorMain;  // default cursor
  std::string cursorNo;    // while a script has taken the hand away
  std::string cursorHelp;  // help marker
  std::string scrollLeft, scrollRight;
  std::string caretNode;  // handed to the UI manager
  // The node per cursor kind; empty entries (and kind 0) use cursorMain.
  // Kind 5 shows none.
  std::string cursorNodes[kCursorKinds];
  // Label offset from the pointer with a cursor kind shown, and without.
  int labelOffsetKindX = 35, labelOffsetKindY = 35;
  int labelOffsetX = 70, labelOffsetY = 70;
  // The location label: text node position and an optional background.
  std::string locationBackground;
  int locationX = 0, locationY = 0;
  // The character the interface walks and places (the script commands'
  // hero too).
  std::string heroName;
  // The archive name of the savegame written at scene entry and exit
  // (empty: none).
  std::string autosaveName;
  // The scenes a savegame may name: the game's locations. Empty: every
  // registered scene but the menu and the interface scene.
  std::vector<std::string> locations;
  TInventoryConfig inventory;
  TDialogConfig dialog;
  THintPageConfig hints;
  TAdvInterfaceHooks hooks;
};

// A scene helper: per type a regular and a rare list of nodes to show when
// the shown one has finished.
struct SceneHelper {
  static constexpr int kTypes = 5;
  static constexpr int kNames = 5;
  struct TList {
    const char* names[kNames] = {};
    int count = 0;
    int last = -1;
  };
  int type = -1;  // -1: none
  TList regular[kTypes], rare[kTypes];
  CScene* scene = nullptr;
  CSceneNode* shown = nullptr;
  int nextRare = 0;
};

class CAdvInterface : public CProcess, public ISaveGameHost {
 public:
  // Binds to the interface scene (already loaded; not owned) and the menu
  // scene (a registered scene, may be null). Registers the process and the
  // script hooks; there is one interface at a time.
  CAdvInterface(CScene* interfaceScene, CScriptScene* menuScene, const TAdvInterfaceConfig& config);
  ~CAdvInterface() override;
  CAdvInterface(const CAdvInterface&) = delete;
  CAdvInterface& operator=(const CAdvInterface&) = delete;

  // ---- the process ----
  void HandleEvent(const InputEvent& event) override;
  void Tick() override;

  // ---- scenes ----
  // Makes `scene` current: stops the scripts, loads it, fills the tables,
  // places the hero at `entryNode` (or `position`), starts its start script,
  // jumps the camera and writes the automatic savegame.
  void EnterScene(CScriptScene* scene, const char* entryNode, const CharacterPos* position,
                  bool restored = false);
  // Remembers the current scene and the hero's position and enters the menu.
  void GoToMenu();
  // Re-enters the remembered scene with the hero at the remembered position.
  void ReturnFromMenu();
  CScriptScene* CurrentScene() const { return scene_; }
  CScriptScene* MenuScene() const { return menuScene_; }
  void SetMenuScene(CScriptScene* scene) { menuScene_ = scene; }
  bool InMenu() const { return scene_ && scene_ == menuScene_; }
  CScriptScene* ReturnScene() const { return returnScene_; }
  // A finished game leaves nothing to continue.
  void ForgetReturnScene() { returnScene_ = nullptr; }
  const CharacterPos& ReturnPosition() const { return returnPos_; }
  CScene* InterfaceSceneNodes() const { return ui_; }

  // ---- switches ----
  void SetInterfaceState(bool cursorShown, bool buttonsShown, bool labelsShown, bool interactive);
  bool CursorShown() const { return cursorShown_; }
  bool ButtonsShown() const { return buttonsShown_; }
  bool LabelsShown() const { return labelsShown_; }
  bool Interactive() const { return interactive_; }
  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  // Script locks: walking to clicks, opening the inventory, Escape.
  bool walkLocked = false;
  bool inventoryLocked = false;
  bool escapeLocked = false;
  // A script shows the scroll arrows while not interactive.
  bool scrollArrowsForced = false;

  // ---- camera ----
  void SetCameraLock(bool xLocked, bool yLocked);
  void CenterCamera(bool jump);
  const TCamera& Camera() const { return camera_; }
  TCamera& Camera() { return camera_; }

  // ---- inventory ----
  void OpenInventory();
  void CloseInventory();
  void LayoutInventory();
  void HoldItem(CScriptItem* item);
  void DropItem();
  CScriptItem* HeldItem() const;
  // Mode 8 and its waits; `soundNode` names the node whose sound is waited
  // for (empty: none). `closeSoundNode` is the one Escape's closing waits for.
  void OpenScriptedInventory(const char* soundNode, const char* closeSoundNode = nullptr);
  void CloseScriptedInventory(const char* soundNode);
  CInventory& Inventory() { return inventory_; }
  const CInventory& Inventory() const { return inventory_; }
  bool InventoryOpen() const { return mode_ == ModeInventory || mode_ == ModeScriptedInventory; }
  bool InventoryStill() const { return InventoryOpen(); }

  // ---- dialog ----
  void StartDialog(DialogThemeSet* set) { dialog_.Request(set); }
  CDialogChoices& Dialog() { return dialog_; }
  const CDialogChoices& Dialog() const { return dialog_; }

  // ---- texts ----
  void SetLocationLabel(int textId);
  int LocationLabel() const { return locationTextId_; }
  void StopAllTalk();
  void SetLabelColor(int r, int g, int b, int a);

  // ---- hooks and helpers ----
  TAdvSceneHooks& SceneHooks() { return sceneHooks_; }
  TAdvInterfaceConfig& Config() { return config_; }
  const TAdvInterfaceConfig& Config() const { return config_; }
  SceneHelper& Helper(int index) { return helpers_[index]; }

  // ---- pointer and queries ----
  int PointerX() const { return pointerX_; }
  int PointerY() const { return pointerY_; }
  bool PointerInside() const { return pointerInside_; }
  int HoveredHotspot() const { return hovered_; }
  int CursorKind() const { return cursorKind_; }
  const std::u16string& Label() const { return label_; }
  // The label node's screen position, false while no label is drawn.
  bool LabelPosition(int& x, int& y) const;
  bool ClickFlag() const { return clickFlag_; }
  void ClearClickFlag() { clickFlag_ = false; }
  const TEventTable& HotspotEvents() const { return hotspotTable_; }
  const TEventTable& ItemEvents() const { return itemTable_; }
  // The click-map id under a scene point (0: none).
  int HotspotAt(int sceneX, int sceneY) const;
  // The scene-pixel centre of the hotspot's cells; false when it has none.
  bool HotspotCenter(int id, int& x, int& y) const;
  // The click-map id of a node of the current scene (0: none).
  int HotspotIdOfNode(const char* nodeName) const;
  int ScrollX() const { return static_cast<int>(camera_.scrollX); }
  int ScrollY() const { return static_cast<int>(camera_.scrollY); }
  int PendingDelayedCalls() const;
  // The help markers over the scene's hotspots (mode 6).
  const std::vector<CSceneNode*>& HelpMarkers() const { return helpMarkers_; }
  int ScreenWidth() const;
  int ScreenHeight() const;

  // ---- play time and saving ----
  CPlayTime& PlayTime() { return playTime_; }
  // Saves the game under `baseName` (the remembered scene while the menu is
  // current); false when not allowed or not written.
  bool Save(const char* baseName);
  // 0 on success, 1 when the file is unreadable or a scene is gone.
  int Load(const char* baseName);
  // The exit saving: play time, and the automatic savegame when a game
  // scene is current or remembered.
  void SaveAtExit();
  // Savegames' pictures: each frame drawn while a game scene (not the menu)
  // is shown is kept, the last one before a scene change becomes the
  // picture of the saves that follow.
  bool WantsFramePicture() const { return scene_ && !InMenu(); }
  void KeepFramePicture(TRgbaPicture picture) { lastFrame_ = std::move(picture); }
  const TRgbaPicture& SavePicture() const { return savePicture_; }

  // ISaveGameHost
  bool CanSave() override;
  int CaptureSave(CAdvSave& save) override;
  bool HasScene(const char* name) override;
  void SetReturnScene(const char* name, const TSavedPos& pos) override;
  void EnterSavedScene(const char* name, const TSavedPos& heroPos) override;

 private:
  friend class CInventory;
  friend class CDialogChoices;
  void TickHelpers();
  void UpdateCursorAndLabel();
  void UpdateScrollArrows();
  void UpdateButtons();
  void PlayTick();
  void InventoryTick(bool scripted);
  void ShowHelpMarkers();
  void RemoveHelpMarkers();
  void RefillItemTable();
  void SetCursorNode(int kind);
  void SetLabelText(const std::u16string& text);
  void ReleaseScene();
  const TRgbaPicture& SavePictureNow() const;
  // Moves the pointer to the centre of the nearest hotspot in direction
  // (dx, dy), one of them 0; false when there is none that way.
  bool JumpToHotspot(int dx, int dy);
  CCharacterBase* Hero() const;
  CSceneNode* UiNode(const std::string& name) const;
  void ShowUiNode(const std::string& name, bool shown);
  bool InButton(const std::string& name, int x, int y) const;

  TAdvInterfaceConfig config_;
  TAdvSceneHooks sceneHooks_;
  CScene* ui_ = nullptr;
  CScriptScene* menuScene_ = nullptr;
  CScriptScene* scene_ = nullptr;
  CScriptScene* returnScene_ = nullptr;
  CharacterPos returnPos_;
  bool restoring_ = false;
  TRgbaPicture lastFrame_, savePicture_;
  bool returningFromMenu_ = false;

  int mode_ = ModePlay;
  bool cursorShown_ = true, buttonsShown_ = true, labelsShown_ = true, interactive_ = true;

  // Pointer state.
  int pointerX_ = 0, pointerY_ = 0;
  bool pointerInside_ = false;
  bool pointerMoved_ = false;
  int pressedRegion_ = RegionScene;
  bool pendingClick_ = false, click_ = false, doubleClick_ = false, rightClick_ = false;
  bool menuRequest_ = false, inventoryRequest_ = false;
  bool helpToggle_ = false;
  int wheel_ = 0;
  int lastClickTime_ = -1000000;
  bool clickFlag_ = false;
  int hovered_ = 0;
  int cursorKind_ = 0;
  int shownCursorKind_ = -1;
  CSceneNode* cursorNode_ = nullptr;
  std::u16string label_;
  std::u16string labelShown_;
  CSceneNode* labelNode_ = nullptr;
  int labelColor_[4] = {255, 255, 255, 255};
  int labelGap_ = 40;

  TCamera camera_;
  TEventTable hotspotTable_;
  TEventTable itemTable_;
  std::vector<CSceneNode*> helpMarkers_;
  int locationTextId_ = -1;
  CSceneNode* locationNode_ = nullptr;
  CSceneNode* locationBackground_ = nullptr;
  SceneHelper helpers_[kSceneHelpers];
  std::string scriptedSound_;
  std::string scriptedCloseSound_;

  CInventory inventory_{*this};
  CDialogChoices dialog_{*this};
  CPlayTime playTime_;
  CAdvSave save_;
};

// The one interface, null before it is created (and after it is destroyed).
CAdvInterface* AdvInterface();
