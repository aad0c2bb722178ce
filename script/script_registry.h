#pragma once
// The script registry: the scripted scenes, events, inventory items and hints
// of the episode. Static registration objects announce them before main runs,
// in definition order, so every map is created by the first object that
// registers into it. Objects live for the whole process and unregister when
// they are destroyed.

#include <cstdint>

#include "engine/ordered_map.h"
#include "persist/save_item.h"
#include "scene/scene.h"
#include "script/script_threads.h"

class CScriptItem;

enum TEventKind {
  EventSceneStart = 0,     // no save name: run when the scene is entered
  EventHotspot = 1,        // "TP.": the player clicks the hotspot node
  EventItemOnHotspot = 2,  // "TIP.": an item used on the hotspot (first item)
  EventItemUse = 3,        // "TI.": an item used by itself (first item)
  EventItemCombine = 4,    // "TII.": two items combined, in either order
  EventEntryPoint = 5,     // no save name: start script of a named entry node
};

// The action a hotspot offers; the interface shows the matching cursor.
enum TCursorKind {
  CursorInactive = 0,  // the event is ignored
  CursorUse = 1,
  CursorTalk = 2,
  CursorLook = 3,
  CursorTake = 4,
  CursorNone = 5,
  CursorGoUp = 6,
  CursorGoDown = 7,
  CursorGoLeft = 8,
  CursorGoRight = 9,
  CursorGoLeftUp = 10,
  CursorGoLeftDown = 11,
  CursorGoRightUp = 12,
  CursorGoRightDown = 13,
};

// A scripted scene: the loadable scene (its node tree, loaded from `file`)
// with its name, display name and entry scripts.
class CScriptScene : public CScene {
 public:
  // `name` and `file` must outlive the scene (string literals).
  CScriptScene(const char* name, const char* file, int textId);
  CScriptScene(const CScriptScene&) = delete;
  CScriptScene& operator=(const CScriptScene&) = delete;
  ~CScriptScene() override;

  // Stops the previous entry thread if it still runs, then starts the first
  // entry-point event whose node name equals `entryNode` (both null match).
  virtual void StartSceneScript(const char* entryNode);

  const char* name;
  const char* file;  // "\Scenes\Doma\Doma.scn"
  int textId;        // the display name, also the label of savegames made here
  int entryThreadId = -1;
  std::string lastCamera;  // the camera node shown last
  TTreeLink sceneLink;

  void OnCameraShown(const char* nodeName) override { lastCamera = nodeName ? nodeName : ""; }
};

// An event: what a click, an item use or the entry into a scene means. With a
// save name it is persistent (cursor kind and text id travel in savegames).
class CScriptEvent : public CSaveItem {
 public:
  CScriptEvent(const char* saveName, ScriptFunction callback, const char* sceneName,
               TEventKind kind, TCursorKind cursorKind, int textId, const char* nodeName = nullptr,
               CScriptItem* firstItem = nullptr, CScriptItem* secondItem = nullptr);
  ~CScriptEvent() override;

  bool IsDefault() const override {
    return cursorKind == defaultCursorKind && textId == defaultTextId;
  }
  void Reset() override {
    cursorKind = defaultCursorKind;
    textId = defaultTextId;
  }
  void Write(CSaveWriter& out) const override;
  void Read(CSaveReader& in) override;

  ScriptFunction callback;
  const char* sceneName;  // the event map key
  int kind;
  int textId;
  int defaultTextId;
  int cursorKind;
  int defaultCursorKind;
  const char* nodeName;
  CScriptItem* firstItem;
  CScriptItem* secondItem;
  bool seen = false;  // its label has been shown; not persistent
  TTreeLink eventLink;
};

// An inventory item: value 0 means not carried.
class CScriptItem : public CSaveInt {
 public:
  CScriptItem(const char* saveName, const char* nodeName, int textId, int defaultValue = 0,
              int defaultOrder = -1);
  ~CScriptItem() override;

  void Reset() override;
  void Write(CSaveWriter& out) const override;
  void Read(CSaveReader& in) override;

  bool IsCarried() const { return value != 0; }
  int Order() const { return order_; }

  const char* nodeName;  // its node in the interface scene ("Item_Krabice")
  int textId;
  CScriptEvent* event = nullptr;  // its handling event, set by the interface
  int acquiredAt = 0;             // engine clock when last acquired
  TTreeLink itemLink;

 private:
  friend void SetItemCarried(CScriptItem* item, int value);
  void SetOrder(int order);
  int order_;
  int defaultOrder_;
};

// A hint, listed in order-key order; the hint list gives the masks meaning.
class CScriptHint : public CSaveItem {
 public:
  CScriptHint(const char* saveName, int orderKey, int textId);
  ~CScriptHint() override;

  bool IsDefault() const override {
    return textId == defaultTextId && firstMask == 0 && secondMask == 0;
  }
  void Reset() override;
  void Write(CSaveWriter& out) const override;
  void Read(CSaveReader& in) override;

  int OrderKey() const { return orderKey_; }

  int textId;
  int defaultTextId;
  int firstMask = 0;
  int secondMask = 0;
  int firstMaskBits = 1;  // not persistent
  int secondMaskBits = 1;
  TTreeLink hintLink;

 private:
  void SetOrderKey(int key);
  int orderKey_;
  int defaultOrderKey_;
};

using TSceneMap = COrderedMap<CScriptScene, const char*>;
using TEventMap = COrderedMap<CScriptEvent, const char*>;
using TItemMap = COrderedMap<CScriptItem, int>;
using THintMap = COrderedMap<CScriptHint, int>;

// Scenes by name (unique), events by scene name (a scene's events form one
// run in registration order), items by inventory order, hints by order key.
TSceneMap& SceneMap();
TEventMap& EventMap();
TItemMap& ItemMap();
THintMap& HintMap();

CScriptScene* FindScriptScene(const char* name);
// The first event of a scene, and the next one of the same scene (nullptr
// after the last).
CScriptEvent* FirstSceneEvent(const char* sceneName);
CScriptEvent* NextSceneEvent(const CScriptEvent* event);
// The next free inventory order number.
int NextItemOrder();

// Sets cursor kind and text id of the scene's event with that kind, first
// item and node name that has no second item. None: "Could not find event!".
void SetEventState(const char* sceneName, int kind, int cursorKind, int textId,
                   const CScriptItem* firstItem, const char* nodeName);

// Gives (non-zero) or takes away (0) an item. An item not carried so far goes
// to the end of the inventory and remembers the engine clock.
void SetItemCarried(CScriptItem* item, int value);
