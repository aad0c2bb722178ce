/*
 * Keeps the scripted scenes, events, items and hints in four ordered maps held by one registry on
 * the heap. Constructors link objects in and destructors take them out; the registry is made on
 * first use and deleted once all four maps are empty. Lookups by scene name test the pointer and
 * so do not create it. Map order depends on keys stored in the objects, so item and hint keys
 * change through SetOrder and SetOrderKey, which unlink the object first.
 */
#include "script/script_registry.h"

#include <cstring>

#include "engine/log.h"

namespace {

const char* SceneKey(const CScriptScene* scene) { return scene->name; }
const char* EventKey(const CScriptEvent* event) { return event->sceneName; }
int ItemKey(const CScriptItem* item) { return item->Order(); }
int HintKey(const CScriptHint* hint) { return hint->OrderKey(); }

struct TScriptRegistry {
  // Only scene names must be unique; items may share an order, as those built with the default of
  // -1 do.
  TSceneMap scenes{&CScriptScene::sceneLink, SceneKey, CompareString, true};
  TEventMap events{&CScriptEvent::eventLink, EventKey, CompareString, false};
  TItemMap items{&CScriptItem::itemLink, ItemKey, CompareInt, false};
  THintMap hints{&CScriptHint::hintLink, HintKey, CompareInt, false};
  int nextItemOrder = 0;

  bool Empty() const { return scenes.Empty() && events.Empty() && items.Empty() && hints.Empty(); }
};

// A plain pointer, zero before any constructor runs, so that static objects
// of any translation unit may register first.
TScriptRegistry* g_registry = nullptr;

TScriptRegistry& Registry() {
  if (!g_registry) g_registry = new TScriptRegistry;
  return *g_registry;
}

// Called after an object is unlinked, so the last one destroyed takes the registry with it,
// whatever the order of destruction.
void FreeRegistryWhenEmpty() {
  if (g_registry && g_registry->Empty()) {
    delete g_registry;
    g_registry = nullptr;
  }
}

bool SameName(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return strcmp(a, b) == 0;
}

// Two registrations mean the same action: scene, kind, node and items.
// A combination is the same in either order.
bool SameEvent(const CScriptEvent* a, const CScriptEvent* b) {
  // Scene names are not compared here, since the constructor walks only events of its own scene.
  if (a->kind != b->kind || !SameName(a->nodeName, b->nodeName)) return false;
  if (a->firstItem == b->firstItem && a->secondItem == b->secondItem) return true;
  return a->kind == EventItemCombine && a->firstItem == b->secondItem &&
         a->secondItem == b->firstItem;
}

}  // namespace

TSceneMap& SceneMap() { return Registry().scenes; }
TEventMap& EventMap() { return Registry().events; }
TItemMap& ItemMap() { return Registry().items; }
THintMap& HintMap() { return Registry().hints; }

CScriptScene* FindScriptScene(const char* name) {
  return g_registry ? g_registry->scenes.Find(name) : nullptr;
}

CScriptEvent* FirstSceneEvent(const char* sceneName) {
  return g_registry ? g_registry->events.Find(sceneName) : nullptr;
}

CScriptEvent* NextSceneEvent(const CScriptEvent* event) {
  if (!g_registry || !g_registry->events.Contains(event)) return nullptr;
  CScriptEvent* next = g_registry->events.Next(event);
  // Events of one scene lie side by side, so the first different name ends the run.
  return next && CompareString(next->sceneName, event->sceneName) == 0 ? next : nullptr;
}

int NextItemOrder() { return Registry().nextItemOrder; }

CScriptScene::CScriptScene(const char* name_, const char* file_, int textId_)
    : CScene(file_), name(name_), file(file_), textId(textId_) {
  // A refused duplicate stays unlinked. Should the fatal handler return, the object lives on
  // outside the map, which is why the destructor asks Contains.
  if (!Registry().scenes.Insert(this)) {
    FreeRegistryWhenEmpty();
    Log(LogFatal, "Scene named '%s' already defined!", name ? name : "");
  }
}

CScriptScene::~CScriptScene() {
  if (g_registry && g_registry->scenes.Contains(this)) g_registry->scenes.Remove(this);
  FreeRegistryWhenEmpty();
}

void CScriptScene::StartSceneScript(const char* entryNode) {
  if (entryThreadId != -1) {
    // Stopping only marks a running script, which ends when the scheduler next steps its slot; the
    // new script may already be requested by then.
    if (IsScriptThreadRunning(entryThreadId)) StopScriptThread(entryThreadId);
    entryThreadId = -1;
  }
  for (CScriptEvent* event = FirstSceneEvent(name); event; event = NextSceneEvent(event)) {
    if (event->kind != EventEntryPoint || !SameName(event->nodeName, entryNode)) continue;
    if (event->callback) entryThreadId = StartScriptThread(event->callback, event);
    // The first match ends the search even without a callback, leaving entryThreadId at -1.
    return;
  }
}

// The duplicate search runs before linking, so the event never meets itself. The initial cursor
// kind and text id are also kept as the defaults that Reset restores.
CScriptEvent::CScriptEvent(const char* saveName, ScriptFunction callback_, const char* sceneName_,
                           TEventKind kind_, TCursorKind cursorKind_, int textId_,
                           const char* nodeName_, CScriptItem* firstItem_, CScriptItem* secondItem_)
    : callback(callback_),
      sceneName(sceneName_),
      kind(kind_),
      textId(textId_),
      defaultTextId(textId_),
      cursorKind(cursorKind_),
      defaultCursorKind(cursorKind_),
      nodeName(nodeName_),
      firstItem(firstItem_),
      secondItem(secondItem_) {
  // Items are compared by address only: they may be defined further on and
  // not be constructed yet.
  for (CScriptEvent* other = FirstSceneEvent(sceneName); other; other = NextSceneEvent(other)) {
    if (SameEvent(this, other)) {
      Log(LogFatal, "Event already defined!");
      return;
    }
  }
  // The save name first: a fatal path that throws leaves nothing linked.
  if (saveName) RegisterSaveItem(this, saveName, SaveMapGame);
  Registry().events.Insert(this);
}

CScriptEvent::~CScriptEvent() {
  if (g_registry && g_registry->events.Contains(this)) g_registry->events.Remove(this);
  FreeRegistryWhenEmpty();
}

void CScriptEvent::Write(CSaveWriter& out) const {
  // Read must take the fields in this same order.
  out.WriteVarint(cursorKind);
  out.WriteTextId(textId);
}

void CScriptEvent::Read(CSaveReader& in) {
  cursorKind = in.ReadVarint();
  textId = in.ReadTextId();
}

CScriptItem::CScriptItem(const char* saveName, const char* nodeName_, int textId_, int defaultValue,
                         int defaultOrder)
    : CSaveInt(saveName, defaultValue),
      nodeName(nodeName_),
      textId(textId_),
      order_(defaultOrder),
      defaultOrder_(defaultOrder) {
  // Linked last, because ItemKey reads order_.
  Registry().items.Insert(this);
}

CScriptItem::~CScriptItem() {
  if (g_registry && g_registry->items.Contains(this)) g_registry->items.Remove(this);
  FreeRegistryWhenEmpty();
}

void CScriptItem::SetOrder(int order) {
  TItemMap& items = Registry().items;
  // The item must leave the map under its old key; changing order_ while linked would leave it in
  // the wrong place.
  if (items.Contains(this)) items.Remove(this);
  order_ = order;
  items.Insert(this);
}

void CScriptItem::Reset() {
  value = defaultValue;
  if (order_ != defaultOrder_) SetOrder(defaultOrder_);
}

void CScriptItem::Write(CSaveWriter& out) const {
  out.WriteVarint(value);
  out.WriteVarint(order_);
}

void CScriptItem::Read(CSaveReader& in) {
  value = in.ReadVarint();
  int order = in.ReadVarint();
  SetOrder(order);
  TScriptRegistry& registry = Registry();
  // Keeps the next number above the loaded one: order 7 read while the next is 3 makes it 8.
  // INT32_MAX is left out because adding 1 would overflow.
  if (order != INT32_MAX && order >= registry.nextItemOrder) registry.nextItemOrder = order + 1;
  // The clock value is not saved, so a loaded item counts as acquired at load time.
  acquiredAt = ScriptClock();
}

CScriptHint::CScriptHint(const char* saveName, int orderKey, int textId_)
    : textId(textId_), defaultTextId(textId_), orderKey_(orderKey), defaultOrderKey_(orderKey) {
  // Registered for saving before linking, so a throw here leaves no dangling entry in the hint
  // map.
  RegisterSaveItem(this, saveName, SaveMapGame);
  Registry().hints.Insert(this);
}

CScriptHint::~CScriptHint() {
  if (g_registry && g_registry->hints.Contains(this)) g_registry->hints.Remove(this);
  FreeRegistryWhenEmpty();
}

void CScriptHint::SetOrderKey(int key) {
  THintMap& hints = Registry().hints;
  if (hints.Contains(this)) hints.Remove(this);
  orderKey_ = key;
  hints.Insert(this);
}

void CScriptHint::Reset() {
  textId = defaultTextId;
  firstMask = 0;
  secondMask = 0;
  if (orderKey_ != defaultOrderKey_) SetOrderKey(defaultOrderKey_);
}

void CScriptHint::Write(CSaveWriter& out) const {
  out.WriteVarint(firstMask);
  out.WriteVarint(secondMask);
  out.WriteVarint(orderKey_);
  out.WriteTextId(textId);
}

void CScriptHint::Read(CSaveReader& in) {
  firstMask = in.ReadVarint();
  secondMask = in.ReadVarint();
  // Goes through SetOrderKey so that the hint moves to its loaded place in the list.
  SetOrderKey(in.ReadVarint());
  textId = in.ReadTextId();
}

void SetEventState(const char* sceneName, int kind, int cursorKind, int textId,
                   const CScriptItem* firstItem, const char* nodeName) {
  for (CScriptEvent* event = FirstSceneEvent(sceneName); event; event = NextSceneEvent(event)) {
    if (event->kind == kind && event->firstItem == firstItem && !event->secondItem &&
        SameName(event->nodeName, nodeName)) {
      // Resolve reads this at lookup, so CursorInactive switches a hotspot off without rebuilding
      // the table.
      event->cursorKind = cursorKind;
      event->textId = textId;
      return;
    }
  }
  Log(LogFatal, "Could not find event!");
}

void SetItemCarried(CScriptItem* item, int value) {
  // Only the step from not carried to carried moves the item: with 5 next, it gets order 5 and the
  // next becomes 6. Going from 1 to 2 keeps its place, and 0 leaves order_ unchanged.
  if (!item->IsCarried() && value != 0) {
    TScriptRegistry& registry = Registry();
    item->SetOrder(registry.nextItemOrder);
    // At INT32_MAX the counter stops, and further items share that order.
    if (registry.nextItemOrder < INT32_MAX) ++registry.nextItemOrder;
    item->acquiredAt = ScriptClock();
  }
  item->value = value;
}
