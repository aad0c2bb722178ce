/*
 * Scene scripts call these helpers to turn names into registrations, loaded scenes and nodes, and
 * to chain walking, speech and gestures. Two kinds of failure are kept apart: a registration that
 * cannot be found is fatal, while a missing scene or node becomes null and passes through the node
 * helpers without effect. The helpers that take a slot hand their conditions to WaitFor on that
 * slot, so the steps of a handler follow one another in the order they are written.
 */
#include "episode/script_helpers.h"

#include <string>

#include "engine/log.h"
#include "episode/episode_interface.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_objects.h"

const char* const kHeroName = "Dorno";

namespace {

// Looks only in SaveMapGame. The typed lookups below cast its result, so a name registered as
// another type passes here and fails at the cast, with that lookup's own message.
CSaveItem* Registered(const char* name) {
  CSaveItem* item = FindSaveItem(name, SaveMapGame);
  if (!item) Log(LogFatal, "Save item named '%s' is not registered!", name);
  return item;
}

// Accepts a null scene or name, so the result of LoadedScene can be handed on unchecked.
CSceneNode* NodeOf(CScene* scene, const char* node) {
  return scene && node ? scene->FindNode(node) : nullptr;
}

}  // namespace

CSaveInt& Value(const char* name) {
  auto* value = dynamic_cast<CSaveInt*>(Registered(name));
  if (!value) Log(LogFatal, "Value named '%s' is not registered!", name);
  return *value;
}

CScriptItem& Item(const char* name) {
  auto* item = dynamic_cast<CScriptItem*>(Registered(name));
  if (!item) Log(LogFatal, "Item named '%s' is not registered!", name);
  return *item;
}

CScriptHint& Hint(const char* name) {
  auto* hint = dynamic_cast<CScriptHint*>(Registered(name));
  if (!hint) Log(LogFatal, "Hint named '%s' is not registered!", name);
  return *hint;
}

CScriptScene& ScriptScene(const char* name) {
  CScriptScene* scene = FindScriptScene(name);
  if (!scene) Log(LogFatal, "Scene named '%s' is not registered!", name);
  return *scene;
}

CScene* LoadedScene(const char* sceneName) {
  // The script name leads to a registration, and its file is what identifies the loaded scene.
  // Unlike ScriptScene, an unknown name gives null here, just like a scene that is not loaded.
  const CScriptScene* scripted = FindScriptScene(sceneName);
  if (!scripted) return nullptr;
  for (CScene* scene : LoadedScenes())
    if (scene->FileName() == scripted->file) return scene;
  return nullptr;
}

const CScriptEvent* StartedEvent(const ScriptThreadSlot* slot) {
  // The cast is unchecked: use this only on threads started with a CScriptEvent, or with null, as
  // their argument.
  return slot ? static_cast<const CScriptEvent*>(slot->argument) : nullptr;
}

const char* ClickedNode(const ScriptThreadSlot* slot) {
  const CScriptEvent* event = StartedEvent(slot);
  return event ? event->nodeName : nullptr;
}

void ShowNode(CScene* scene, const char* node) { NodeShow(NodeOf(scene, node)); }
void HideNode(CScene* scene, const char* node) { NodeHide(NodeOf(scene, node)); }

// False leaves the node as it is; it does not hide it.
void ShowNodeIf(CScene* scene, const char* node, bool shown) {
  if (shown) ShowNode(scene, node);
}

bool NodeShown(CScene* scene, const char* node) {
  CSceneNode* n = NodeOf(scene, node);
  return n && n->Visible();
}

void Say(ScriptThreadSlot* slot, int textId) { WaitFor(slot, HeroSay(slot, textId)); }

void SayAll(ScriptThreadSlot* slot, std::initializer_list<int> textIds) {
  for (int id : textIds) Say(slot, id);
}

void HeroActionAt(ScriptThreadSlot* slot, CScene* scene, const char* positionNode,
                  const char* node) {
  // This default stands when the position node, its character position object or the object's
  // properties are missing.
  int role = static_cast<int>(AnimRole::PickMiddle);
  if (CSceneNode* position = NodeOf(scene, positionNode))
    if (CSceneObject* object = position->GetObject(ObjectTypeCharPos2D))
      if (object->GetProps()) role = static_cast<const TPropsCharPos2D*>(object->GetProps())->Anim;
  // A position without a gesture of its own still gets one that has an
  // action frame, so a node it should take or open is not left as it was.
  if (!IsActionRole(role)) role = static_cast<int>(AnimRole::PickMiddle);
  WaitFor(slot, HeroAction(scene, role, node));
}

void WalkAndSay(ScriptThreadSlot* slot, CScene* scene, const char* position,
                std::initializer_list<int> textIds) {
  WalkHeroTo(slot, scene, position);
  SayInCutscene(slot, textIds);
}

void SayInCutscene(ScriptThreadSlot* slot, std::initializer_list<int> textIds) {
  BeginCutscene();
  SayAll(slot, textIds);
  EndCutscene();
}

void LeaveThrough(ScriptThreadSlot* slot, CScene* scene, const char* position,
                  const char* targetScene, const char* entryNode) {
  WalkHeroTo(slot, scene, position);
  // The target name is looked up after the walk, so an unregistered one is reported only once the
  // walk is over.
  EnterScene(&ScriptScene(targetScene), entryNode);
}

void Carry(const char* item) { SetItemCarried(&Item(item), 1); }
void Drop(const char* item) {
  CScriptItem& dropped = Item(item);
  SetItemCarried(&dropped, 0);
  ReleaseFromHand(&dropped);
}
bool Carried(const char* item) { return Item(item).IsCarried(); }

void SetHintActive(const char* hint, bool active) {
  CScriptHint& h = Hint(hint);
  // Only bit 0 changes: a mask of 6 becomes 7 when activated and 6 again when deactivated.
  h.secondMask = active ? (h.secondMask | 1) : (h.secondMask & ~1);
}

CharacterPos PositionOf(CScene* scene, const char* positionNode) {
  CSceneNode* node = NodeOf(scene, positionNode);
  CSceneObject* object = node ? node->GetObject(ObjectTypeCharPos2D) : nullptr;
  if (!object || !object->GetProps()) {
    Log(LogFatal, "Node is not Character position!");
    return CharacterPos();
  }
  const auto* p = static_cast<const TPropsCharPos2D*>(object->GetProps());
  return CharacterPos::Pos2D(p->PosX, p->PosY, static_cast<Facing>(p->Phase));
}

void PlaySoundAndWait(ScriptThreadSlot* slot, CScene* scene, const char* node) {
  // The wait identifies the sound by scene and node name, so both must stay valid until it ends.
  ShowNode(scene, node);
  WaitCondition ended;
  ended.kind = WaitKindSound;
  ended.object = scene;
  ended.name = node;
  WaitFor(slot, ended);
  HideNode(scene, node);
}

std::vector<const char*> HideShown(CScene* scene, std::initializer_list<const char*> nodes) {
  std::vector<const char*> hidden;
  for (const char* node : nodes)
    if (NodeShown(scene, node)) {
      HideNode(scene, node);
      // Stores the caller's pointer, not a copy of the text, so the names must outlive the
      // returned list; string literals do.
      hidden.push_back(node);
    }
  return hidden;
}

void ShowAgain(CScene* scene, const std::vector<const char*>& nodes) {
  for (const char* node : nodes) ShowNode(scene, node);
}
