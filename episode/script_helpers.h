#pragma once
// What the episode's scene scripts share: looking up their registrations by
// name, the loaded scene a script works in, and the shapes most handlers
// have (walk there and speak, leave through an exit).

#include <initializer_list>
#include <vector>

#include "commands/script_commands.h"
#include "persist/save_item.h"
#include "script/script_registry.h"

class CScene;

// The hero, the character the interface walks.
extern const char* const kHeroName;  // "Dorno"

// Registrations by name; a name the tables lack is a fatal error.
CSaveInt& Value(const char* name);
CScriptItem& Item(const char* name);
CScriptHint& Hint(const char* name);
CScriptScene& ScriptScene(const char* name);

// The node tree of a registered scene while it is loaded, else null.
CScene* LoadedScene(const char* sceneName);

// The event whose script runs on this slot (the thread's argument), or null.
const CScriptEvent* StartedEvent(const ScriptThreadSlot* slot);
// The hotspot node of that event, or null.
const char* ClickedNode(const ScriptThreadSlot* slot);

// Nodes by name in `scene`; missing nodes are ignored.
void ShowNode(CScene* scene, const char* node);
void HideNode(CScene* scene, const char* node);
void ShowNodeIf(CScene* scene, const char* node, bool shown);
bool NodeShown(CScene* scene, const char* node);

// HeroSay and waiting for the end of the line.
void Say(ScriptThreadSlot* slot, int textId);
void SayAll(ScriptThreadSlot* slot, std::initializer_list<int> textIds);

// The hero's gesture of the position node he stands at (its Anim), on
// `node` (toggled at the action frame) or on nothing; waits for its end.
void HeroActionAt(ScriptThreadSlot* slot, CScene* scene, const char* positionNode,
                  const char* node = nullptr);

// Walks to `position`, then speaks the lines inside a cutscene.
void WalkAndSay(ScriptThreadSlot* slot, CScene* scene, const char* position,
                std::initializer_list<int> textIds);
// Speaks the lines inside a cutscene without walking.
void SayInCutscene(ScriptThreadSlot* slot, std::initializer_list<int> textIds);
// Walks to `position` and enters `targetScene` at its entry node.
void LeaveThrough(ScriptThreadSlot* slot, CScene* scene, const char* position,
                  const char* targetScene, const char* entryNode);

// The character position a position node holds (fatal when it holds none).
CharacterPos PositionOf(CScene* scene, const char* positionNode);

// Shows a sound node, waits until its sound has ended and hides it.
void PlaySoundAndWait(ScriptThreadSlot* slot, CScene* scene, const char* node);

// Hides those of `nodes` that are shown and returns them, so that a hero
// animation drawn in their place can give back exactly what it covered.
std::vector<const char*> HideShown(CScene* scene, std::initializer_list<const char*> nodes);
void ShowAgain(CScene* scene, const std::vector<const char*>& nodes);

// Gives the item or takes it away (out of the hand as well).
void Carry(const char* item);
void Drop(const char* item);
bool Carried(const char* item);

// Bit 0 of a hint's second mask: the hint is current.
void SetHintActive(const char* hint, bool active);
