#pragma once
// The commands scene scripts call. A command either acts at once (show a
// node, give an item) or starts something that takes time and waits for it
// through WaitFor. Descriptor forms only start the action and return the
// condition that tells when it has ended, so a script can start several
// things and wait for one of them.

#include <string>
#include <vector>

#include "characters/character_base.h"
#include "script/script_registry.h"
#include "script/script_threads.h"

class CScene;
class CSceneNode;

// The names the commands look up, filled by the game (empty: none). The
// hero commands need `hero`; the music and fade nodes are nodes of the
// interface scene.
struct TScriptNames {
  std::string hero;
  std::string virtualHeroNode;   // the hero's full-screen node in the home scene
  std::string virtualHeroScene;  // the home scene
  std::vector<std::string> musicNodes;
  std::string fadeOut, fadeOutFast, fadeIn, fadeInFast;
  std::string blackNode;  // shown under a fade, left shown by FadeOut
};
void SetScriptNames(const TScriptNames& names);
const TScriptNames& ScriptNames();
// The hero's name as a C string ("" when none is configured).
const char* HeroName();

// ---- nodes ----
// Shows the node and starts its objects (animations restart, sounds play);
// a null node is ignored.
void NodeShow(CSceneNode* node);
void NodeHide(CSceneNode* node);
// The condition "the node's animation has reached `phase`" (-1: its end).
// A missing or hidden node counts as ended.
WaitCondition AnimationEnded(CScene* scene, const char* nodeName, int phase = -1);
// Shows the node, waits until its animation has ended, hides it.
void PlayNodeAndWait(ScriptThreadSlot* slot, CScene* scene, const char* nodeName);
void WaitAnimation(ScriptThreadSlot* slot, CScene* scene, const char* nodeName, int phase);

// Undoes what script threads still running (other than `keptThread`, the
// one asking, -1 none) put over every scene: interface-scene nodes they
// showed (music excepted) are hidden, interface-scene text nodes they
// created are deleted, and a fade one of them started is taken away (the
// fade and black nodes hidden). Called before a scene change stops them.
void ResetStoppedScriptOverlays(int keptThread);

// ---- time and input ----
void WaitTime(ScriptThreadSlot* slot, int milliseconds);
// Clears the interface's click flag and waits for the next click; a
// `timeout` above 0 is an engine-clock time that ends the wait earlier.
void WaitClick(ScriptThreadSlot* slot, int timeout);
void Yield(ScriptThreadSlot* slot);

// ---- the hero ----
// Walks the hero to the position held by the node (CharPos2D or CharPos3D)
// and waits; a walk replaced meanwhile by another aborts the script.
void WalkHeroTo(ScriptThreadSlot* slot, CScene* scene, const char* positionNode);
// Waits for a busy hero to become idle, starts the line and returns the
// condition "the hero has stopped talking".
WaitCondition HeroSay(ScriptThreadSlot* slot, int textId);
// Starts the gesture `value` (an AnimRole) as the hero's pending action and
// returns the condition "the action has ended". At the action frame a
// shown `nodeName` is hidden (a thing taken) and a hidden one shown.
WaitCondition HeroAction(CScene* scene, int value, const char* nodeName);
// In the home scene: waits for the running animation of the hero's
// full-screen node, then switches it to `animation` (a state id) and
// restarts its idle timer.
void SetVirtualHeroAnimation(ScriptThreadSlot* slot, int animation);

// ---- characters by name ----
// Each looks the name up in the character registry: null or empty and
// unknown names are fatal errors.
void CharacterShow(const char* name);
void CharacterHide(const char* name);
void PlaceCharacter(const char* name, const CharacterPos& position);
void GetCharacterPosition(const char* name, CharacterPos& position);
bool IsCharacterReady(const char* name);

// ---- the adventure interface ----
// What the commands need of the adventure interface, which installs them.
// Until it does, the cutscene and click commands do nothing and
// EnterScene only empties the scheduled scripts.
struct TScriptInterfaceHooks {
  void (*beginCutscene)() = nullptr;  // all four interface switches off, label refreshed
  void (*endCutscene)() = nullptr;
  void (*clearClickFlag)() = nullptr;
  // Makes the scene current: stops the scripts, loads it, places the hero
  // at the entry node (or `position` when the node is null), starts its
  // start script and writes the automatic savegame.
  void (*enterScene)(CScriptScene* scene, const char* entryNode,
                     const CharacterPos* position) = nullptr;
};
TScriptInterfaceHooks SetScriptInterfaceHooks(const TScriptInterfaceHooks& hooks);  // the previous

void BeginCutscene();
void EndCutscene();
void EnterScene(CScriptScene* scene, const char* entryNode);
void EnterScene(CScriptScene* scene, const CharacterPos& position);

// ---- music and fades (nodes of the interface scene) ----
// The interface scene that holds the fade, black and music nodes; the
// adventure interface and the menu controller set it. Returns the previous one.
CScene* SetInterfaceScene(CScene* scene);
CScene* InterfaceScene();
// Shows the named one of the music nodes (again, when already shown) and
// hides the others; null stops all music.
void PlayMusic(const char* musicNode);
// Hides the four fade nodes, shows the black node and the fast or slow
// fade-out node, waits for its animation. The screen stays black.
void FadeOut(ScriptThreadSlot* slot, bool fast);
// The same with the fade-in node, then hides the black node.
void FadeIn(ScriptThreadSlot* slot, bool fast);

// ---- scheduled background scripts ----
// Puts `script` on the list, due now; one already there is only made due
// again.
void ScheduleScript(ScriptFunction script);
// The interface's update: starts every due entry once as a script thread,
// removes entries whose thread has ended and that were not made due again.
void RunScheduledScripts();
void ClearScheduledScripts();
int ScheduledScriptCount();
// Entries waiting for their time or their start (not yet running).
int DueScheduledScriptCount();
// True when thread `id` was started from the list (a background script).
bool IsScheduledScriptThread(int id);

// ---- texts ----
// A temporary auto-named root node showing text `textId` with `font` at
// (x, y), `width` wide, aligned by `alignment`. The caller deletes it.
CSceneNode* CreateTextNode(CScene* scene, int font, int textId, int x, int y, int width,
                           int alignment);

// The scene wait kinds: 2 (animation), 11 (sound) and 14 (hidden). Done on
// first use of a waiting command; the engine initialisation may call it.
void RegisterCommandWaitTests();
