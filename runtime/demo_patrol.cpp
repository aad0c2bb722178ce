/*
 * Runs the frame's character update and then sends idle 3D characters round the patrol points of
 * their scene. Each character's progress is kept between frames in g_patrols, which is rebuilt on
 * every pass that finds characters present.
 */
#include "runtime/demo_patrol.h"

#include <cstring>
#include <map>
#include <vector>

#include "characters/character_3d.h"
#include "characters/character_world.h"
#include "engine/engine_clock.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "scene/scene_object.h"

namespace {

constexpr int kRestMs = 1200;

struct TPatrol {
  int next = 0;
  // Clock time at which the rest ends; -1 means no rest has begun.
  int restUntil = -1;
};
std::map<const CCharacterBase*, TPatrol> g_patrols;

// Points come in the order of the scene's node list. Only the first six letters are compared, and
// a matching node without a CharPos3D record is skipped.
std::vector<const TPropsCharPos3D*> PatrolPoints(CScene* scene) {
  std::vector<const TPropsCharPos3D*> points;
  for (CSceneNode* node = scene->Nodes().First(); node; node = scene->Nodes().Next(node)) {
    if (strncmp(node->Name(), "Patrol", 6) != 0) continue;
    CSceneObject* object = node->GetObject(ObjectTypeCharPos3D);
    if (const auto* r = object ? object->Record<TPropsCharPos3D>() : nullptr) points.push_back(r);
  }
  return points;
}

}  // namespace

void UpdateCharactersAndPatrols() {
  UpdateCharacters();
  if (!HasCharacters()) return;
  const int now = EngineClock();
  // Only characters met in this pass are carried over, so entries of those that are gone drop out
  // without their pointers being followed.
  std::map<const CCharacterBase*, TPatrol> kept;
  const auto& registry = Characters().Registry();
  for (CCharacterBase* c = registry.First(); c; c = registry.Next(c)) {
    if (c->Kind() != CharacterKind3D || !c->Scene()) continue;
    auto* character = static_cast<CCharacter3D*>(c);
    std::vector<const TPropsCharPos3D*> points = PatrolPoints(c->Scene());
    if (points.empty()) continue;
    TPatrol patrol = g_patrols.count(c) ? g_patrols[c] : TPatrol();
    if (character->State() == State3DStanding && !character->IsTalking()) {
      if (patrol.restUntil < 0) {
        // The first idle frame only sets the deadline: at clock 5000 it becomes 6200, and the walk
        // starts on the first idle frame at or after that.
        patrol.restUntil = now + kRestMs;
      } else if (now >= patrol.restUntil) {
        // The modulo guards against a list that has become shorter since the index was stored.
        const TPropsCharPos3D* p = points[size_t(patrol.next) % points.size()];
        character->GotoPos(CharacterPos::Pos3D(p->PosX, p->PosY, p->Rotation));
        patrol.next = (patrol.next + 1) % int(points.size());
        patrol.restUntil = -1;
      }
    }
    kept[c] = patrol;
  }
  g_patrols.swap(kept);
}
