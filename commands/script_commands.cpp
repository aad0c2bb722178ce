/*
 * Carries out the commands that scene scripts call: showing nodes, waiting, moving the hero,
 * fading, and starting background scripts. A command that takes time builds a wait condition and
 * either blocks the script thread on it or returns it for the caller to wait on. Conditions hold
 * names rather than node pointers, so each test looks its node up afresh. Nodes put into the
 * interface scene are recorded per thread, which lets a reset undo what stopped scripts left
 * there. The names, hooks and interface scene are shared globals that must be set before the
 * commands relying on them have an effect.
 */
#include "commands/script_commands.h"

#include <cmath>
#include <string>
#include <vector>

#include "characters/character_virt.h"
#include "characters/character_world.h"
#include "engine/log.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"

namespace {

TScriptNames g_names;

// What running script threads put over every scene: interface-scene nodes
// they showed, text nodes they created there, and the fade they started.
struct TOverlayRecord {
  int thread;
  std::string node;
  bool created;  // a text node of the thread's own: deleted, not hidden
};
// Holds at most one record per thread and node name; RecordOverlay adds, NodeHide and the reset
// remove.
std::vector<TOverlayRecord> g_overlays;
// Stays set after the fade has ended, because the black node may still be up and waiting for the
// same script to lift it; -1 means nobody.
int g_fadeThread = -1;

// Each hook may be empty and is tested before its call.
TScriptInterfaceHooks g_hooks;
CScene* g_interfaceScene = nullptr;

// An entry is first due, then has due 0 while its thread runs, and is erased once that thread has
// ended.
struct TScheduledScript {
  ScriptFunction script;
  int due;     // engine-clock time it is due at, 0 when not due
  int thread;  // id of its last run, -1 before the first
};
std::vector<TScheduledScript> g_scheduled;

// Accepts a null scene and a null or empty name, so callers can chain lookups and test only the
// result.
CSceneNode* FindIn(CScene* scene, const char* name) {
  return scene && name && *name ? scene->FindNode(name) : nullptr;
}
CSceneNode* FindIn(CScene* scene, const std::string& name) { return FindIn(scene, name.c_str()); }

bool NodeAnimationEnded(const WaitCondition& c) {
  CSceneNode* node = FindIn(static_cast<CScene*>(const_cast<void*>(c.object)), c.name);
  // A node that is gone or hidden plays nothing that could still end.
  if (!node || !node->Visible()) return true;
  // All objects of the node must be done with the requested phase; a single unfinished one keeps
  // the script waiting.
  for (CSceneObject* object : node->Objects())
    if (!object->IsDone(c.param1)) return false;
  return true;
}

bool NodeSoundEnded(const WaitCondition& c) {
  CSceneNode* node = FindIn(static_cast<CScene*>(const_cast<void*>(c.object)), c.name);
  if (!node) return true;
  CSceneObject* sound = node->GetObject(ObjectTypeSound);
  // Unlike the animation test, this one ignores visibility: a hidden node's sound is still waited
  // for. A node without a sound object counts as ended.
  return !sound || sound->IsDone(-1);
}

bool NodeHidden(const WaitCondition& c) {
  CSceneNode* node = FindIn(static_cast<CScene*>(const_cast<void*>(c.object)), c.name);
  return !node || !node->Visible();
}

// Runs before the first animation condition is built, since the wait kinds need their tests in
// place by then. The flag makes later calls free and keeps them from replacing a test set in the
// meantime.
void EnsureWaitTests() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterCommandWaitTests();
}

CCharacterBase* Hero() { return GetCharacter(HeroName()); }

}  // namespace

void SetScriptNames(const TScriptNames& names) { g_names = names; }
const TScriptNames& ScriptNames() { return g_names; }
// The pointer leads into g_names, so it must not be kept across SetScriptNames.
const char* HeroName() { return g_names.hero.c_str(); }

void RegisterCommandWaitTests() {
  SetWaitConditionTest(WaitKindNodeAnimation, NodeAnimationEnded);
  SetWaitConditionTest(WaitKindSound, NodeSoundEnded);
  SetWaitConditionTest(WaitKindNodeHidden, NodeHidden);
}

// ---- nodes ----

namespace {

// These nodes stay out of the overlay records: music is meant to outlast the script that started
// it, and fades are followed through g_fadeThread.
bool IsMusicOrFadeNode(const std::string& name) {
  for (const std::string& music : g_names.musicNodes)
    if (music == name) return true;
  return name == g_names.blackNode || name == g_names.fadeOut || name == g_names.fadeOutFast ||
         name == g_names.fadeIn || name == g_names.fadeInFast;
}

void RecordOverlay(CSceneNode* node, bool created) {
  ScriptThreadSlot* slot = CurrentScriptThread();
  // Only script threads leave records, and only for nodes of the interface scene. Calls from
  // outside a script and nodes of other scenes pass through unrecorded.
  if (!slot || !node || !g_interfaceScene || node->Scene() != g_interfaceScene) return;
  const char* name = node->Name();
  if (!name || !*name || (!created && IsMusicOrFadeNode(name))) return;
  // Records of threads that have ended are forgotten: what they left stays.
  std::erase_if(g_overlays,
                [](const TOverlayRecord& r) { return !IsScriptThreadRunning(r.thread); });
  // The first record wins, so a node already noted as shown is not noted again as created.
  for (const TOverlayRecord& r : g_overlays)
    if (r.thread == slot->id && r.node == name) return;
  g_overlays.push_back({slot->id, name, created});
}

}  // namespace

void NodeShow(CSceneNode* node) {
  if (!node) return;
  node->Show();
  RecordOverlay(node, false);
}

void NodeHide(CSceneNode* node) {
  if (!node) return;
  node->Hide();
  // Hiding settles a shown node for every thread, whoever showed it. Records of created nodes
  // stay, because a hidden text node still exists and has to be deleted later.
  if (const char* name = node->Name())
    std::erase_if(g_overlays,
                  [name](const TOverlayRecord& r) { return !r.created && r.node == name; });
}

// Undoes the overlays of all threads but keptThread. It has to run while the threads being stopped
// still count as running, since records of ended threads are dropped without touching their nodes.
void ResetStoppedScriptOverlays(int keptThread) {
  CScene* ui = g_interfaceScene;
  std::vector<TOverlayRecord> records;
  // The list is emptied first and refilled with the kept thread's records while the copy is
  // walked.
  records.swap(g_overlays);
  for (const TOverlayRecord& r : records) {
    if (r.thread == keptThread) {
      g_overlays.push_back(r);
      continue;
    }
    if (!IsScriptThreadRunning(r.thread)) continue;
    CSceneNode* node = FindIn(ui, r.node);
    if (!node) continue;
    if (r.created)
      delete node;
    else
      node->Hide();
  }
  // A fade cut short, or a black screen its script meant to lift.
  if (g_fadeThread != -1 && g_fadeThread != keptThread) {
    if (IsScriptThreadRunning(g_fadeThread)) {
      for (const std::string* name : {&g_names.fadeOut, &g_names.fadeOutFast, &g_names.fadeIn,
                                      &g_names.fadeInFast, &g_names.blackNode})
        NodeHide(FindIn(ui, *name));
    }
    g_fadeThread = -1;
  }
}

WaitCondition AnimationEnded(CScene* scene, const char* nodeName, int phase) {
  EnsureWaitTests();
  WaitCondition c;
  c.kind = WaitKindNodeAnimation;
  c.object = scene;
  c.name = nodeName;
  c.param1 = phase;
  return c;
}

// Shows the node, blocks until its animation is done, then hides it. A missing node ends the wait
// at once, because the test treats it as finished.
void PlayNodeAndWait(ScriptThreadSlot* slot, CScene* scene, const char* nodeName) {
  CSceneNode* node = FindIn(scene, nodeName);
  NodeShow(node);
  WaitFor(slot, AnimationEnded(scene, nodeName));
  // Looked up again: the wait may have outlived the node.
  NodeHide(FindIn(scene, nodeName));
}

void WaitAnimation(ScriptThreadSlot* slot, CScene* scene, const char* nodeName, int phase) {
  WaitFor(slot, AnimationEnded(scene, nodeName, phase));
}

// ---- time and input ----

void WaitTime(ScriptThreadSlot* slot, int milliseconds) {
  // The deadline is absolute: 300 ms asked for at clock 5000 ends at 5300.
  WaitFor(slot, WaitUntil(ScriptClock() + milliseconds));
}

void WaitClick(ScriptThreadSlot* slot, int timeout) {
  // Cleared first, or a click made before the command would end the wait immediately.
  if (g_hooks.clearClickFlag) g_hooks.clearClickFlag();
  WaitCondition c;
  c.kind = WaitKindClick;
  c.param1 = timeout > 0 ? timeout : 0;
  WaitFor(slot, c);
}

void Yield(ScriptThreadSlot* slot) { WaitFor(slot, WaitOneTick()); }

// ---- the hero ----

void WalkHeroTo(ScriptThreadSlot* slot, CScene* scene, const char* positionNode) {
  CSceneNode* node = FindIn(scene, positionNode);
  CSceneObject* pos2D = node ? node->GetObject(ObjectTypeCharPos2D) : nullptr;
  CSceneObject* pos3D = node ? node->GetObject(ObjectTypeCharPos3D) : nullptr;
  CharacterPos target;
  // A 2D position takes precedence when the node carries both kinds.
  if (pos2D && pos2D->GetProps()) {
    const auto* p = static_cast<const TPropsCharPos2D*>(pos2D->GetProps());
    target = CharacterPos::Pos2D(p->PosX, p->PosY, static_cast<Facing>(p->Phase));
  } else if (pos3D && pos3D->GetProps()) {
    const auto* p = static_cast<const TPropsCharPos3D*>(pos3D->GetProps());
    constexpr float kDegrees = 3.14159265358979f / 180.0f;
    // The node stores degrees, the position takes radians: 90 becomes about 1.571.
    target = CharacterPos::Pos3D(p->PosX, p->PosY, p->Rotation * kDegrees);
  } else {
    Log(2, "Node is not Character position!");
    return;
  }

  CCharacterBase* hero = Hero();
  if (HasCharacters()) Characters().SetWalkInterrupt(false);
  // The ticket identifies this walk; it goes into the wait condition and is compared again
  // afterwards to tell whether a newer walk took over.
  const int ticket = hero->GotoPos(target);

  WaitCondition c;
  c.kind = WaitKindWalk;
  c.name = HeroName();
  c.param1 = ticket;
  WaitFor(slot, c);

  // Sent elsewhere meanwhile (by the player or another script): the rest of
  // this script belongs to a walk that did not happen.
  int current = -1;
  Hero()->IsWalking(current);
  if (current != ticket) AbortScript(slot);
}

// Blocks only until the hero is idle, then starts the line and returns the condition for its end,
// so the caller decides whether to wait for the speech.
WaitCondition HeroSay(ScriptThreadSlot* slot, int textId) {
  CCharacterBase* hero = Hero();
  if (!hero->IsIdle()) {
    WaitCondition idle;
    idle.kind = WaitKindIdle;
    idle.name = HeroName();
    WaitFor(slot, idle);
    // Looked up again, since the registered character may have changed during the wait.
    hero = Hero();
  }
  hero->Say(textId);
  WaitCondition c;
  c.kind = WaitKindTalk;
  c.name = HeroName();
  return c;
}

WaitCondition HeroAction(CScene* scene, int value, const char* nodeName) {
  CCharacterBase* hero = Hero();
  TPendingAction& pending = hero->PendingAction();
  // Reset so that no node or thread of an earlier action carries over. All fields are filled
  // before StartAction, which may already need them.
  pending = TPendingAction();
  pending.role = value;
  pending.scene = scene;
  // At the action frame the gesture takes a shown node away or brings a
  // hidden one into view (a door it opens).
  if (nodeName) {
    CSceneNode* node = FindIn(scene, nodeName);
    (node && !node->Visible() ? pending.showNode : pending.hideNode) = nodeName;
  }
  if (ScriptThreadSlot* slot = CurrentScriptThread()) pending.thread = slot->id;
  hero->StartAction(value);
  WaitCondition c;
  c.kind = WaitKindAction;
  c.name = HeroName();
  return c;
}

void SetVirtualHeroAnimation(ScriptThreadSlot* slot, int animation) {
  // The loaded scene of the home scene's file (any loaded scene with the
  // node while the home scene is not registered).
  const char* virtualHero = g_names.virtualHeroNode.c_str();
  if (!*virtualHero) return;
  const CScriptScene* home = g_names.virtualHeroScene.empty()
                                 ? nullptr
                                 : FindScriptScene(g_names.virtualHeroScene.c_str());
  CScene* scene = nullptr;
  // With several matching scenes the last one in the list is used.
  for (CScene* s : LoadedScenes())
    if (home ? s->FileName() == home->file : s->FindNode(virtualHero) != nullptr) scene = s;
  if (!scene) return;
  // The running animation is allowed to finish before the state changes, and the node is looked up
  // only after that wait.
  WaitFor(slot, AnimationEnded(scene, virtualHero));
  CSceneNode* node = scene->FindNode(virtualHero);
  auto* object =
      node ? dynamic_cast<CSceneObjectCharVirtLive*>(node->GetObject(ObjectTypeVirtChar)) : nullptr;
  CCharacterVirt* character = object ? object->Character() : nullptr;
  if (!character) return;
  character->SetStateId(animation, false);
  character->SetNextBoring(character->NextBoringTime());
}

// ---- characters by name ----

void CharacterShow(const char* name) { GetCharacter(name)->Show(); }
void CharacterHide(const char* name) { GetCharacter(name)->Hide(); }
void PlaceCharacter(const char* name, const CharacterPos& position) {
  // An unknown name yields the fallback character, so these commands need no null test.
  GetCharacter(name)->SetPos(position);
}
void GetCharacterPosition(const char* name, CharacterPos& position) {
  position = GetCharacter(name)->GetPos();
}
bool IsCharacterReady(const char* name) { return GetCharacter(name)->IsIdle(); }

// ---- the adventure interface ----

TScriptInterfaceHooks SetScriptInterfaceHooks(const TScriptInterfaceHooks& hooks) {
  // Returned so that a caller can put the earlier hooks back.
  TScriptInterfaceHooks previous = g_hooks;
  g_hooks = hooks;
  return previous;
}

void BeginCutscene() {
  if (g_hooks.beginCutscene) g_hooks.beginCutscene();
}

void EndCutscene() {
  if (g_hooks.endCutscene) g_hooks.endCutscene();
}

void EnterScene(CScriptScene* scene, const char* entryNode) {
  // Cleared before the hook runs, so scripts the hook schedules for the new scene are kept.
  ClearScheduledScripts();
  if (g_hooks.enterScene) g_hooks.enterScene(scene, entryNode, nullptr);
}

void EnterScene(CScriptScene* scene, const CharacterPos& position) {
  ClearScheduledScripts();
  if (g_hooks.enterScene) g_hooks.enterScene(scene, nullptr, &position);
}

// ---- music and fades ----

CScene* SetInterfaceScene(CScene* scene) {
  CScene* previous = g_interfaceScene;
  g_interfaceScene = scene;
  return previous;
}

CScene* InterfaceScene() { return g_interfaceScene; }

// A null name hides every music node and starts none.
void PlayMusic(const char* musicNode) {
  CScene* ui = g_interfaceScene;
  // The others first, so a shared sound is not stopped after it restarted.
  for (const std::string& name : g_names.musicNodes)
    if (!musicNode || name != musicNode) NodeHide(FindIn(ui, name));
  if (musicNode) NodeShow(FindIn(ui, musicNode));
}

namespace {

void Fade(ScriptThreadSlot* slot, const std::string& fadeNode) {
  CScene* ui = g_interfaceScene;
  // Noted before the wait, so a reset during the fade knows whose it is.
  g_fadeThread = slot ? slot->id : -1;
  for (const std::string* name :
       {&g_names.fadeOut, &g_names.fadeOutFast, &g_names.fadeIn, &g_names.fadeInFast})
    NodeHide(FindIn(ui, *name));
  // The black node goes up with either kind of fade. A fade-out leaves it showing, which keeps the
  // screen black until FadeIn takes it away.
  NodeShow(FindIn(ui, g_names.blackNode));
  NodeShow(FindIn(ui, fadeNode));
  if (!fadeNode.empty()) WaitFor(slot, AnimationEnded(ui, fadeNode.c_str()));
}

}  // namespace

void FadeOut(ScriptThreadSlot* slot, bool fast) {
  Fade(slot, fast ? g_names.fadeOutFast : g_names.fadeOut);
}

void FadeIn(ScriptThreadSlot* slot, bool fast) {
  Fade(slot, fast ? g_names.fadeInFast : g_names.fadeIn);
  // Only after the wait in Fade; hiding it earlier would reveal the scene before the fade has
  // played.
  NodeHide(FindIn(g_interfaceScene, g_names.blackNode));
}

// ---- scheduled background scripts ----

void ScheduleScript(ScriptFunction script) {
  const int now = ScriptClock();
  // At least 1, because 0 means not due: a script scheduled at clock 0 gets due time 1.
  const int due = now > 1 ? now : 1;
  for (TScheduledScript& entry : g_scheduled)
    if (entry.script == script) {
      // A script has one entry only; scheduling it again renews the due time.
      entry.due = due;
      return;
    }
  g_scheduled.push_back({script, due, -1});
}

// Scheduled at 500, a script starts on the first call at or after 500, and its entry is erased by
// a later call that finds the thread ended.
void RunScheduledScripts() {
  const int now = ScriptClock();
  for (size_t i = 0; i < g_scheduled.size();) {
    TScheduledScript& entry = g_scheduled[i];
    if (entry.due > 0 && now >= entry.due) {
      // Cleared before the start, so a due time renewed during the start is not wiped.
      entry.due = 0;
      entry.thread = StartScriptThread(entry.script);
    } else if (entry.due == 0 && !IsScriptThreadRunning(entry.thread)) {
      g_scheduled.erase(g_scheduled.begin() + static_cast<long>(i));
      // The next entry has moved to index i, so i must not advance.
      continue;
    }
    ++i;
  }
}

// Forgets the entries but stops no thread; one already running is no longer reported as scheduled.
void ClearScheduledScripts() { g_scheduled.clear(); }

int ScheduledScriptCount() { return static_cast<int>(g_scheduled.size()); }

// Counts only entries still to be started, while ScheduledScriptCount includes the running ones.
int DueScheduledScriptCount() {
  int count = 0;
  for (const TScheduledScript& entry : g_scheduled)
    if (entry.due > 0) ++count;
  return count;
}

bool IsScheduledScriptThread(int id) {
  // Entries that never ran hold -1, which must not match.
  if (id < 0) return false;
  for (const TScheduledScript& entry : g_scheduled)
    if (entry.thread == id) return true;
  return false;
}

// ---- texts ----

CSceneNode* CreateTextNode(CScene* scene, int font, int textId, int x, int y, int width,
                           int alignment) {
  if (!scene) return nullptr;
  CSceneNode* node = scene->CreateNode(nullptr, nullptr);
  if (!node) return nullptr;
  if (CSceneObject* object = node->AddObjectOfType(ObjectTypeText))
    if (auto* rec = static_cast<TPropsText*>(object->GetProps())) {
      rec->Font = font;
      rec->Text = textId;
      rec->MaxWidth = width;
      rec->TextAlign = alignment;
    }
  if (TPropsNode* p = node->Props()) {
    p->PosX = static_cast<float>(x);
    p->PosY = static_cast<float>(y);
  }
  // Shown directly, not through NodeShow: that would record the node as merely shown, the
  // duplicate check would then refuse the created record, and a reset would hide the node instead
  // of deleting it.
  node->Show();
  RecordOverlay(node, true);
  return node;
}
