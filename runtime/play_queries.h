#pragma once
// What play files and the soak ask of the running game, in the game's own
// names: busy scripts, the hero, the interface's state, hotspot cells,
// inventory cells, menu buttons, named values. Each query answers from the
// engine's registries and the interface objects that exist; where the game
// has no adventure interface or menu (a bare scene), the answers say so.

#include <string>
#include <vector>

struct TPoint {
  int x = 0, y = 0;
};

// ---- the idle rule of `wait` ----
// A character is speaking a line (voice or subtitle).
bool AnyLinePlaying();
// "" when no script thread runs or waits, apart from background scripts of
// the scheduled list and a click wait while no line plays; else what runs.
std::string BusyScripts();
// A script (not a background one) waits in WaitClick while no line plays:
// `wait` returns then, so the file can click.
bool ScriptWaitsForClick();
// "" when no delayed call is pending.
std::string BusyDelayedCalls();
// "" when the hero "Dorno" is hidden, absent, or neither walks, acts nor talks.
std::string BusyHero();
// "" when the interface is interactive in play mode, the inventory is open
// and still, the dialog choice list is shown, or the menu shows a page.
std::string UnsettledInterface();
// The interface takes clicks in play mode (or there is no interface).
bool InterfaceInteractive();

// ---- values ----
// The registered named value or setting as text; false when unknown.
bool NamedValue(const std::string& name, std::string& value);
// The current scene's registered name ("" when none).
std::string CurrentSceneName();

// ---- hotspots and nodes ----
// The screen point of the cell of hotspot `node` nearest the centre of its
// cells in the current scene's click grid; false with the reason otherwise.
bool HotspotPoint(const std::string& node, TPoint& point, std::string& failure);
// Shown (true) or hidden (false) in the current or the interface scene;
// false from the function when no such node exists.
bool NodeShown(const std::string& node, bool& shown);
// Whether the hotspot label under the pointer shows text `textId`; `shown`
// is the label's text for messages ("none" without a label).
bool LabelShows(int textId, std::string& shown);

// ---- items and the inventory ----
// nullptr-like answers: "" when nothing is held.
std::string HeldItem();
// Whether the item name is registered, and carried.
bool ItemKnown(const std::string& item);
bool ItemCarried(const std::string& item);
// Open means shown at all (sliding in, open, sliding out); still means open
// and not sliding.
bool InventoryOpen();
bool InventoryStill();
// The cell of a carried item on the open page; false when it is on another
// page (then `scrollWheel` gives the wheel notches that move towards it).
bool InventoryItemPoint(const std::string& item, TPoint& point, int& scrollWheel);
// Every cell of the open inventory that holds an item.
std::vector<TPoint> InventoryCells();

// ---- dialog choices ----
int DialogRowCount();
bool DialogRowPoint(int row, TPoint& point);

// ---- menus ----
// The active page's button or check box with the text id: its centre, and
// whether it is enabled. False when the page has none.
bool MenuButtonPoint(int textId, TPoint& point, bool& enabled, std::string& failure);
bool MenuSlotPoint(int slot, TPoint& point, std::string& failure);
// Centres of the active page's enabled buttons, without the quit button.
std::vector<TPoint> MenuButtonPoints();
bool MenuPageActive();

// ---- soak invariants ----
// "" when the hero stands on a walkable cell (or there is no hero or walk
// grid); else what is wrong.
std::string HeroPlacementFault();
// "" when the interface is in a mode of its state table.
std::string InterfaceModeFault();
int SceneNodeCount();
int BusyThreadCount();
// The cells of the current scene's hotspots that are shown, one per hotspot.
std::vector<TPoint> HotspotPoints();

// ---- the soak's view of the story ----

class CScriptEvent;
// A hotspot of the current scene that a click reaches, and the event a click
// with nothing held runs there (null when none).
struct THotspotTarget {
  std::string node;
  TPoint point;
  const CScriptEvent* event = nullptr;
};
std::vector<THotspotTarget> HotspotTargets();
// True while a game scene is current, or remembered behind the menu.
bool GameInProgress();
bool HeroWalking();
bool CreditsRolling();
// The hotspot and item events (kinds 1 to 4) whose scripts run now.
std::vector<const CScriptEvent*> EventsRunning();
