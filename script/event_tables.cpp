/*
 * Builds the lookup from a clicked region, or an inventory item, to the event that handles it. The
 * builders first empty their target, then walk the scene's events in registration order and let
 * the first match keep its place. The cursor kind is not looked at while a table is filled;
 * Resolve tests it at lookup, so an event switched on or off later needs no rebuild.
 */
#include "script/event_tables.h"

namespace {

void Enter(TEventTable& table, CScriptEvent* event, RegionIdFn regionId, void* context) {
  int id = event->nodeName ? regionId(context, event->nodeName) : 0;
  if (id < 1 || id > kEventTableSlots) return;
  // An inactive event keeps its slot too, and a later event for the same region does not replace
  // it.
  if (!table.slots[id]) table.slots[id] = event;
}

}  // namespace

void TEventTable::Clear() {
  for (CScriptEvent*& slot : slots) slot = nullptr;
}

CScriptEvent* TEventTable::Resolve(int regionId) const {
  if (regionId < 1 || regionId > kEventTableSlots) return nullptr;
  CScriptEvent* event = slots[regionId];
  return event && event->cursorKind != CursorInactive ? event : nullptr;
}

CScriptEvent* BuildHotspotTable(const char* sceneName, RegionIdFn regionId, void* context,
                                TEventTable& table) {
  table.Clear();
  CScriptEvent* start = nullptr;
  for (CScriptEvent* event = FirstSceneEvent(sceneName); event; event = NextSceneEvent(event)) {
    if (event->kind == EventSceneStart && !start) start = event;
    if (event->kind == EventHotspot) Enter(table, event, regionId, context);
  }
  return start;
}

void BuildItemOnHotspotTable(const char* sceneName, const CScriptItem* selected,
                             RegionIdFn regionId, void* context, TEventTable& table) {
  table.Clear();
  if (!selected) return;
  for (CScriptEvent* event = FirstSceneEvent(sceneName); event; event = NextSceneEvent(event)) {
    if (event->kind == EventItemOnHotspot && event->firstItem == selected) {
      Enter(table, event, regionId, context);
    }
  }
}

void AssignItemEvents(const char* sceneName, const CScriptItem* selected) {
  // Clears the items of the whole registry, so that no event of an earlier scene or selection
  // remains.
  for (CScriptItem* item : ItemMap()) item->event = nullptr;
  for (CScriptEvent* event = FirstSceneEvent(sceneName); event; event = NextSceneEvent(event)) {
    if (!selected) {
      if (event->kind == EventItemUse && event->firstItem && !event->firstItem->event) {
        event->firstItem->event = event;
      }
    } else if (event->kind == EventItemCombine && event->firstItem && event->secondItem) {
      // With B selected, a combination of A and B gives A the event, whichever of the two is named
      // first.
      CScriptItem* other = nullptr;
      if (event->firstItem == selected)
        other = event->secondItem;
      else if (event->secondItem == selected)
        other = event->firstItem;
      if (other && !other->event) other->event = event;
    }
  }
}

int StartSceneStartScript(const char* sceneName) {
  for (CScriptEvent* event = FirstSceneEvent(sceneName); event; event = NextSceneEvent(event)) {
    if (event->kind != EventSceneStart) continue;
    if (!event->callback) return -1;
    // Starting only marks a slot; the script runs once RunScriptThreads steps it, and the priority
    // id puts it first.
    int id = StartScriptThread(event->callback, event);
    SetPriorityScriptThread(id);
    return id;
  }
  return -1;
}
