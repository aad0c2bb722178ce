/*
 * Keeps the registry of characters by name, updates them, and connects them to voices, the clock
 * and script waits. Registering a name already in use hides the older character behind the newer
 * one, and unregistering the newer brings it back. TickAll walks the registry in name order and
 * tolerates characters coming and going. The world is a single global object created on demand,
 * and the free functions reach it through g_world. Wait tests look a character up by name each
 * time and treat an absent one as finished.
 */
#include "characters/character_world.h"

#include <cstring>
#include <string>

#include "audio/sounds.h"
#include "engine/engine_clock.h"
#include "engine/log.h"
#include "scene/object_schemas.h"
#include "scene/scene.h"
#include "script/script_threads.h"
#include "text/text_db.h"

namespace {

class CEngineVoices : public ICharacterVoices {
 public:
  int VoiceFile(int textId) override { return GetVoiceFile(textId); }
  bool Play(int fileId, float volume) override {
    // Success means that the sound system returned a non-negative result; without sounds, or when
    // they cannot sound, nothing is started.
    return HasSounds() && Sounds().CanSound() &&
           Sounds().Play(fileId, false, SoundGroupVoices, volume) >= 0;
  }
  int Length(int fileId) override { return HasSounds() ? Sounds().DecodedLength(fileId) : -1; }
  void Stop(int fileId) override {
    if (HasSounds()) Sounds().Stop(fileId);
  }
  bool IsPlaying(int fileId) override { return HasSounds() && Sounds().IsPlaying(fileId); }
  int Position(int fileId) override { return HasSounds() ? Sounds().Position(fileId) : -1; }
  int Cues(int fileId, const int** cues) override {
    *cues = nullptr;
    return HasSounds() ? Sounds().Cues(fileId, cues) : 0;
  }
};

CEngineVoices g_engineVoices;
// Null selects g_engineVoices; likewise a null g_clock selects the engine clock.
ICharacterVoices* g_voices = nullptr;
CharacterClockFn g_clock = nullptr;
CharacterWorld* g_world = nullptr;

const char* CharacterName(const CCharacterBase* character) { return character->Name(); }

// Byte order; an absent name sorts before any present one.
int CompareCharacterNames(const char* a, const char* b) {
  // Two absent names give 0 - 0 = 0, and only the first absent gives 0 - 1 = -1. strcmp therefore
  // never receives a null.
  if (!a || !b) return (a != nullptr) - (b != nullptr);
  return std::strcmp(a, b);
}

}  // namespace

// Returns the raw previous pointer, which may be null, so a caller can pass it back later to
// restore the earlier choice. The object is not owned here and must outlive its use.
ICharacterVoices* SetCharacterVoices(ICharacterVoices* voices) {
  ICharacterVoices* previous = g_voices;
  g_voices = voices;
  return previous;
}

ICharacterVoices& CharacterVoices() { return g_voices ? *g_voices : g_engineVoices; }

CharacterClockFn SetCharacterClock(CharacterClockFn clock) {
  CharacterClockFn previous = g_clock;
  g_clock = clock;
  return previous;
}

int32_t CharacterClock() { return g_clock ? g_clock() : EngineClock(); }

CharacterWorld::CharacterWorld(int logicalWidth, int logicalHeight)
    : registry_(&CCharacterBase::registryLink, CharacterName, CompareCharacterNames, true),
      logicalWidth_(logicalWidth),
      halfWidth_(logicalWidth / 2),
      heightLess5_(logicalHeight - 5) {
  // Built with the unregistered tag and handed out by Get when a lookup fails, so callers can use
  // the result without a null test.
  fallback_.reset(new CCharacterBase("__Invalid", CCharacterBase::TUnregistered{}));
  g_world = this;
}

CharacterWorld::~CharacterWorld() {
  // Characters still alive outlive the registry only as strays.
  for (CCharacterBase* c = registry_.First(); c; c = registry_.First()) {
    registry_.Remove(c);
    c->registered_ = false;
    c->hidden_ = nullptr;
  }
  // Leaves the global alone when another world has taken its place.
  if (g_world == this) g_world = nullptr;
}

void CharacterWorld::Register(CCharacterBase* character) {
  // The registry holds one character per name, so the older one leaves before the newer enters. If
  // B arrives under the name of A, A is removed and B.hidden_ points to A.
  if (CCharacterBase* older = registry_.Find(character->Name())) {
    registry_.Remove(older);
    older->registered_ = false;
    character->hidden_ = older;
  }
  registry_.Insert(character);
  character->registered_ = true;
}

void CharacterWorld::Unregister(CCharacterBase* character) {
  if (character->registered_) {
    registry_.Remove(character);
    character->registered_ = false;
    // Only the next older character returns; its own hidden_ link still leads to those behind it.
    if (CCharacterBase* older = character->hidden_) {
      registry_.Insert(older);
      older->registered_ = true;
    }
    character->hidden_ = nullptr;
    return;
  }
  // Hidden behind a newer one: leave the chain of that name.
  for (CCharacterBase* c = registry_.Find(character->Name()); c; c = c->hidden_) {
    if (c->hidden_ == character) {
      // Closes the gap: if C hides B and B hides A, removing B makes C hide A.
      c->hidden_ = character->hidden_;
      break;
    }
  }
  character->hidden_ = nullptr;
}

CCharacterBase* CharacterWorld::Find(const char* name) const {
  if (!name || !*name) return nullptr;
  return registry_.Find(name);
}

CCharacterBase* CharacterWorld::Get(const char* name) const {
  // Failure is logged and yields the shared fallback, so a change made through the result lands on
  // that one object. Find is the silent lookup that returns null.
  if (!name || !*name) {
    Log(2, "Empty charatcer could not be used.");
    return fallback_.get();
  }
  CCharacterBase* c = registry_.Find(name);
  if (!c) {
    Log(2, "Character '%s' is not shown.", name);
    return fallback_.get();
  }
  return c;
}

void CharacterWorld::TickAll() {
  // A tick may create or destroy any character, itself included, so no
  // pointer is kept across it: the next one is looked up again by name.
  std::string name;
  for (CCharacterBase* c = registry_.First(); c;) {
    const bool named = c->Name() != nullptr;
    // Copied before the tick, since the character and its name may be gone afterwards. The named
    // flag keeps an absent name distinct from an empty one.
    name = named ? c->Name() : "";
    c->Tick();
    // Finds the first name not below the old one, and the loop then skips equal names. If ticking
    // A destroys both A and B, the search continues at C. A character added under a lower name
    // waits for the next TickAll.
    c = registry_.LowerBound(named ? name.c_str() : nullptr);
    while (c && CompareCharacterNames(c->Name(), named ? name.c_str() : nullptr) == 0)
      c = registry_.Next(c);
  }
}

void CharacterWorld::EnterScene(CScene* scene) {
  scene_ = scene;
  // The levels are pointers into the records of the previous scene's nodes, so they are dropped
  // even when no new scene follows.
  for (const TPropsWalkLevel*& level : walkLevels_) level = nullptr;
  walkGrid_ = scene ? &scene->WalkGridOf() : nullptr;
  walkGrid2_ = nullptr;
  waypointSkip_ = kDefaultWaypointSkip;
  if (!scene) return;
  for (const CSceneNode* node : scene->Nodes()) {
    auto* level = static_cast<const TPropsWalkLevel*>(node->GetObjectProps(ObjectTypeWalkLevel));
    // When two nodes carry the same id, the later one wins.
    if (level) SetWalkLevel(level->Id, level);
  }
}

bool CharacterWorld::IsHero(const CCharacterBase* character) const {
  // Compares name text, not identity, so a character hidden behind a newer one of the hero's name
  // also counts.
  return character && !heroName_.empty() && character->Name() && heroName_ == character->Name();
}

const TPropsWalkLevel* CharacterWorld::WalkLevel(int id) const {
  // Valid ids run from 1 to kWalkLevels - 1; slot 0 is never handed out, and SetWalkLevel ignores
  // the same out-of-range ids.
  return id > 0 && id < kWalkLevels ? walkLevels_[id] : nullptr;
}

void CharacterWorld::SetWalkLevel(int id, const TPropsWalkLevel* level) {
  if (id > 0 && id < kWalkLevels) walkLevels_[id] = level;
}

CharacterWorld& Characters() {
  // Created on first use when the initialisation has not made it yet.
  if (!g_world)
    CreateCharacterWorld(static_cast<int>(SceneView().screenWidth),
                         static_cast<int>(SceneView().screenHeight));
  return *g_world;
}

bool HasCharacters() { return g_world != nullptr; }

void CreateCharacterWorld(int logicalWidth, int logicalHeight) {
  // Kept until exit like every engine singleton.
  if (!g_world) new CharacterWorld(logicalWidth, logicalHeight);
  RegisterCharacterWaitTests();
}

void UpdateCharacters() {
  // Does not create the world, unlike Characters().
  if (g_world) g_world->TickAll();
}

CCharacterBase* GetCharacter(const char* name) { return Characters().Get(name); }

void SetBoringAllowed(const char* name, bool allowed) {
  // An unknown name is harmless here: the call goes to the fallback character.
  GetCharacter(name)->SetBoringAllowed(allowed);
}

namespace {

// A name that answers to no character makes the condition hold: the
// fallback is never walking, acting or talking.
CCharacterBase* WaitTarget(const WaitCondition& c) {
  // Find is used instead of Get so that waiting on an absent name does not log a message at each
  // test, and the world is not created just to ask.
  return HasCharacters() ? Characters().Find(c.name) : nullptr;
}

bool WalkEnded(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  if (!ch) return true;
  int id = -1;
  // A different walk also ends the wait: when waiting for walk 5, a character now on walk 7 has
  // finished with 5.
  return !ch->IsWalking(id) || id != c.param1;
}

bool TalkEnded(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  return !ch || ch->TalkMode() == TalkModeNone;
}

bool ActionEnded(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  return !ch || !ch->IsInAction();
}

bool TransitionEnded(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  return !ch || !ch->IsInTransition();
}

bool ExtraEnded(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  return !ch || !ch->IsPlayingExtra(c.param1);
}

bool BecameIdle(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  return !ch || ch->IsIdle();
}

bool SpeechEnded(const WaitCondition& c) {
  CCharacterBase* ch = WaitTarget(c);
  // Stricter than TalkEnded: the voice sound must be gone as well as the talk mode.
  return !ch || (ch->TalkMode() == TalkModeNone && ch->VoiceSound() < 0);
}

}  // namespace

void RegisterCharacterWaitTests() {
  // Each wait kind gets one test that returns true when the wait is over. CreateCharacterWorld
  // calls this even if the world already exists, which sets the same tests again.
  SetWaitConditionTest(WaitKindWalk, WalkEnded);
  SetWaitConditionTest(WaitKindTalk, TalkEnded);
  SetWaitConditionTest(WaitKindAction, ActionEnded);
  SetWaitConditionTest(WaitKindTransition, TransitionEnded);
  SetWaitConditionTest(WaitKindExtra, ExtraEnded);
  SetWaitConditionTest(WaitKindIdle, BecameIdle);
  SetWaitConditionTest(WaitKindSpeech, SpeechEnded);
}
