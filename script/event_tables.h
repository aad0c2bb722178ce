#pragma once
// The tables that turn a player's action into an event. The adventure
// interface fills them when a scene becomes current or an item is selected,
// and resolves clicks through them.

#include "script/script_registry.h"

constexpr int kEventTableSlots = 255;  // click-map region ids 1..255

// Events indexed by the click-map region id of their node.
struct TEventTable {
  CScriptEvent* slots[kEventTableSlots + 1] = {};  // slot 0 unused

  void Clear();
  // The event of a region, nullptr for none, an id out of range or an
  // inactive event (cursor kind 0).
  CScriptEvent* Resolve(int regionId) const;
};

// The click-map region id (1..255) of a node of the current scene; any other
// value leaves the node's events out of the tables.
using RegionIdFn = int (*)(void* context, const char* nodeName);

// Fills `table` with the scene's hotspot events (kind 1). Where two events
// share a region the first registered wins. Returns the scene's start event
// (kind 0), or nullptr.
CScriptEvent* BuildHotspotTable(const char* sceneName, RegionIdFn regionId, void* context,
                                TEventTable& table);

// Fills `table` with the scene's item-on-hotspot events (kind 2) of the
// selected item.
void BuildItemOnHotspotTable(const char* sceneName, const CScriptItem* selected,
                             RegionIdFn regionId, void* context, TEventTable& table);

// Sets every item's handling event from the scene's inventory events: with no
// item selected, the item's own use (kind 3); with one selected, the other
// item of each combination (kind 4) that contains it, in either order. Items
// without such an event get none.
void AssignItemEvents(const char* sceneName, const CScriptItem* selected);

// Starts the scene's start script and makes it the one the scheduler runs
// first. Returns its thread id; -1 when the scene has no start event or no
// script behind it.
int StartSceneStartScript(const char* sceneName);
