#pragma once
// The character world: the registry of characters by name with its fallback
// "__Invalid", the walk grids and walk levels of the current scene, and the
// counter that numbers walks and actions. Created once at engine start.

#include <cstdint>
#include <memory>
#include <string>

#include "characters/character_base.h"
#include "engine/ordered_map.h"

class CScene;
class WalkGrid;
struct TPropsWalkLevel;

// What speech needs of the voice files and the sound manager; tests put a
// fake in its place.
class ICharacterVoices {
 public:
  virtual ~ICharacterVoices() = default;
  // The voice file id of a text, -1 when it has none.
  virtual int VoiceFile(int textId) = 0;
  // Plays the file once on the voice group; false when it could not start
  // or nothing can be heard (no audio device).
  virtual bool Play(int fileId, float volume) = 0;
  // Milliseconds the file lasts when decoded, -1 when unknown.
  virtual int Length(int /*fileId*/) { return -1; }
  virtual void Stop(int fileId) = 0;
  virtual bool IsPlaying(int fileId) = 0;
  // Milliseconds played, -1 when the file has no active channel.
  virtual int Position(int fileId) = 0;
  // The speech intervals (t0, t1, t2, ...) and their count.
  virtual int Cues(int fileId, const int** cues) = 0;
};
// Returns the previous one; nullptr restores the text database and the
// engine's sound manager.
ICharacterVoices* SetCharacterVoices(ICharacterVoices* voices);
ICharacterVoices& CharacterVoices();

// The clock of speech and idle timers: the engine clock unless a test sets
// its own (nullptr restores it).
using CharacterClockFn = int32_t (*)();
CharacterClockFn SetCharacterClock(CharacterClockFn clock);
int32_t CharacterClock();

class CharacterWorld {
 public:
  static constexpr int kWalkLevels = 256;
  static constexpr int kDefaultWaypointSkip = 5;

  CharacterWorld(int logicalWidth, int logicalHeight);
  ~CharacterWorld();
  CharacterWorld(const CharacterWorld&) = delete;
  CharacterWorld& operator=(const CharacterWorld&) = delete;

  // The registered character of `name`, nullptr when none (no message).
  CCharacterBase* Find(const char* name) const;
  // The lookup of script commands: an empty or unregistered name is
  // reported at the fatal level and gives the fallback character.
  CCharacterBase* Get(const char* name) const;
  CCharacterBase* Fallback() const { return fallback_.get(); }
  const COrderedMap<CCharacterBase, const char*>& Registry() const { return registry_; }

  // Ticks every registered character in name order.
  void TickAll();

  // The current scene: its walk grid and walk levels; the waypoint skip
  // threshold back to 5. nullptr clears them.
  void EnterScene(CScene* scene);
  CScene* CurrentScene() const { return scene_; }
  WalkGrid* CurrentWalkGrid() const { return walkGrid_; }
  WalkGrid* SecondWalkGrid() const { return walkGrid2_; }
  void SetWalkGrids(WalkGrid* first, WalkGrid* second) {
    walkGrid_ = first;
    walkGrid2_ = second;
  }
  // The record of walk level `id` (1..255), nullptr when unset.
  const TPropsWalkLevel* WalkLevel(int id) const;
  void SetWalkLevel(int id, const TPropsWalkLevel* level);

  // The hero as the menu construction marks it: its 3D SetPos lands on
  // the walk area. An empty name marks nobody.
  void MarkHero(const std::string& name) { heroName_ = name; }
  bool IsHero(const CCharacterBase* character) const;

  // The number of the next walk or action command (then counted up).
  int32_t TakeActionId() { return actionCounter_++; }
  int32_t ActionCounter() const { return actionCounter_; }

  int WaypointSkip() const { return waypointSkip_; }
  void SetWaypointSkip(int skip) { waypointSkip_ = skip; }
  bool WalkInterrupt() const { return walkInterrupt_; }
  void SetWalkInterrupt(bool on) { walkInterrupt_ = on; }

  int LogicalWidth() const { return logicalWidth_; }
  int HalfScreenWidth() const { return halfWidth_; }
  int ScreenHeightLess5() const { return heightLess5_; }

 private:
  friend class CCharacterBase;
  void Register(CCharacterBase* character);
  void Unregister(CCharacterBase* character);

  COrderedMap<CCharacterBase, const char*> registry_;
  std::unique_ptr<CCharacterBase> fallback_;
  const TPropsWalkLevel* walkLevels_[kWalkLevels] = {};
  WalkGrid* walkGrid_ = nullptr;
  WalkGrid* walkGrid2_ = nullptr;
  CScene* scene_ = nullptr;
  std::string heroName_;
  int32_t actionCounter_ = 0;
  int waypointSkip_ = kDefaultWaypointSkip;
  bool walkInterrupt_ = false;
  int logicalWidth_;
  int halfWidth_;
  int heightLess5_;
};

// The engine's world (created by CreateCharacterWorld; a test may create
// and destroy its own in its place).
CharacterWorld& Characters();
bool HasCharacters();
// The initialisation step: the world with its fallback, kept until exit,
// and the character wait kinds of scripts.
void CreateCharacterWorld(int logicalWidth, int logicalHeight);
// The frame step: every character's update.
void UpdateCharacters();

// The lookup of script commands (see CharacterWorld::Get).
CCharacterBase* GetCharacter(const char* name);
void SetBoringAllowed(const char* name, bool allowed);

// Puts the character tests of the script wait kinds 3 to 8 and 12 in place.
void RegisterCharacterWaitTests();
