#pragma once
// Everything the episode registers with the script registry, as one table per
// kind: its scenes, story values, hints, items and events. One static object
// registers them all before main runs, scene by scene in the scene table's
// order (each scene, then its values and hints, then its start script and
// events; the items after the interface scene's values).

#include <span>

#include "script/script_registry.h"

struct TEpisodeSceneDef {
  const char* name;
  const char* file;
  int textId;
  ScriptFunction start;  // its start script; null: the scene has no start event
};

// A story value; `scene` is the scene it is registered with.
struct TEpisodeValueDef {
  const char* scene;
  const char* name;
  int defaultValue;
};

struct TEpisodeHintDef {
  const char* scene;
  const char* name;
  int orderKey;
  int textId;
};

struct TEpisodeItemDef {
  const char* name;
  const char* node;
  int textId;
};

// A hotspot or inventory event; items by their registration names.
struct TEpisodeEventDef {
  const char* scene;
  TEventKind kind;
  const char* name;
  const char* node;
  const char* firstItem;
  const char* secondItem;
  TCursorKind cursorKind;
  int textId;
  ScriptFunction script;
};

std::span<const TEpisodeSceneDef> EpisodeScenes();
std::span<const TEpisodeValueDef> EpisodeValues();
std::span<const TEpisodeHintDef> EpisodeHints();
std::span<const TEpisodeItemDef> EpisodeItems();
std::span<const TEpisodeEventDef> EpisodeEvents();

// The scene the items are registered after (their inventory events follow).
extern const char* const kItemScene;  // "UserInterface"

// The hero's scene, registered as a plain scene without name or events.
extern const char* const kHeroSceneFile;  // "\Scenes\Dorno\Dorno.scn"

// Number of objects the episode registered; calling it also keeps the
// registrations linked into every program that starts the episode.
int EpisodeRegistrationCount();
