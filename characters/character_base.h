#pragma once
// The base of every character: registration under a unique name, speech
// (voice, subtitle, lip-sync driven talk animations), the idle ("boring")
// timer, a pending scripted action, and the virtual operations through which
// scripts and the interface drive a character without knowing its kind.

#include <cstdint>
#include <string>

#include "engine/ordered_map.h"

class CScene;
class CSceneNode;
class CSceneObject;

// The role of an animation record; the values of the AnimRoleNames table.
enum class AnimRole : int32_t {
  Walk = 0,
  WalkStart = 1,
  WalkEnd = 2,
  BodyTalk = 3,
  FaceTalk = 4,
  Talk = 5,
  PickUp = 6,
  PickMiddle = 7,
  PickDown = 8,
  GiveUp = 9,
  GiveMiddle = 10,
  GiveDown = 11,
  PushUp = 12,
  PushMiddle = 13,
  PushDown = 14,
  PullUp = 15,
  PullMiddle = 16,
  PullDown = 17,
  PickStart = 18,
  PickEnd = 19,
  Boring = 20,
  FaceBoring = 21,
  Stay = 22,
  Breathe = 23,
  Transition = 24,
  FrontTalk = 25,
  Extra = 26,
};
constexpr int kAnimRoleCount = 27;
// Roles 6 to 17 are the scripted actions with an action frame.
inline bool IsActionRole(int role) {
  return role >= static_cast<int>(AnimRole::PickUp) && role <= static_cast<int>(AnimRole::PullDown);
}

// The direction a character looks; the values of the FacingNames table.
enum class Facing : int32_t {
  None = 0,  // as a request: keep the current facing
  Up = 1,
  Down = 2,
  Left = 3,
  Right = 4,
  RightUp = 5,
  RightDown = 6,
  LeftUp = 7,
  LeftDown = 8,
};

enum TCharacterKind : int {
  CharacterKindBase = 0,
  CharacterKindVirt = 1,
  CharacterKind2D = 2,
  CharacterKind3D = 3
};

enum TCharacterPosKind : int {
  CharacterPosNone = 0,    // the operations do nothing
  CharacterPos2D = 1,      // x, y in scene pixels and a facing
  CharacterPosFacing = 2,  // a facing only
  CharacterPos3D = 3,      // x, y on the walk plane and a rotation
};

// The position record of every kind of character.
struct CharacterPos {
  int kind = CharacterPosNone;
  int32_t x = 0, y = 0;  // kinds 1 and 2
  Facing facing = Facing::None;
  float x3 = 0, y3 = 0;  // kind 3
  float rotation = 0;    // kind 3, radians in [0, 2 pi)

  static CharacterPos Pos2D(int32_t x, int32_t y, Facing facing);
  static CharacterPos FacingOnly(Facing facing);
  // The rotation is normalised into [0, 2 pi).
  static CharacterPos Pos3D(float x, float y, float rotation);
};
float NormaliseRotation(float radians);

// One talk animation a character may play while it speaks.
struct TalkAnimEntry {
  int32_t minRemaining;  // ms of the current speech interval that must remain
  int32_t selector;      // state id of the animation record (0 for virtual characters)
  int32_t ordinal;       // earlier entries with the same selector and role
  int32_t role;          // AnimRole
  int32_t mode;          // 1 talking, 2 talking towards the viewer
};
constexpr int kMaxTalkAnims = 30;

enum TTalkMode : int { TalkModeNone = 0, TalkModeTalking = 1, TalkModeFront = 2 };

// What a scripted action does at its action frame.
struct TPendingAction {
  int role = -1;
  CScene* scene = nullptr;
  std::string showNode;
  std::string hideNode;
  CScene* soundScene = nullptr;
  std::string soundNode;
  int thread = -1;  // script thread id to resume, -1 none
};

// Shared choice rules of animation records and their per-facing phases.
// A record as far as the choice looks at it.
struct TAnimRecordKey {
  int32_t role;
  int32_t id;
  int32_t par;
};
// "Stay" is played as "Breathe" by characters that have a "Breathe" record.
inline int StayOrBreathe(int role, bool hasBreathe) {
  return role == static_cast<int>(AnimRole::Stay) && hasBreathe
             ? static_cast<int>(AnimRole::Breathe)
             : role;
}
// The ordinal-th record (from 0) with the role, `id` = stateId and, unless
// par is -1, `Par` = par; the last match when there are fewer; -1 for none.
int ChooseAnimRecord(const TAnimRecordKey* records, int count, int role, int stateId, int ordinal,
                     int par);
// The phase for `facing` among the phases' facings: an exact match, else a
// "LeftDown" phase for "LeftUp" and "Left", a "RightDown" phase for "Up",
// "Right" and "RightUp", else the last phase; -1 without phases.
int ChoosePhase(const Facing* phases, int count, Facing facing);
// A requested "None" keeps `current`; with no current facing, "Down".
Facing ResolveFacing(Facing requested, Facing current);

class CCharacterBase {
 public:
  // Registers the character under `name` (kept by pointer: the scene
  // object's data own it); a registered character of that name is hidden
  // behind this one until this one is destroyed.
  CCharacterBase(const char* name, CScene* scene, CSceneObject* object,
                 int kind = CharacterKindBase);
  CCharacterBase(const CCharacterBase&) = delete;
  CCharacterBase& operator=(const CCharacterBase&) = delete;

  // The operations in slot order.
  virtual ~CCharacterBase();  // DeleteCharacter
  virtual void Tick();
  virtual void Show() {}
  virtual void Hide() {}
  virtual bool IsShown() { return true; }
  virtual void SetMayChangeArea(bool) {}
  virtual bool IsIdle() { return true; }
  virtual void ShowShadow(bool) {}
  virtual void SetShadowOrder(int) {}
  virtual void SetColor(int, int, int, int) {}
  virtual void StartTalkAnim() {}
  virtual void StopTalkAnim() {}
  virtual void SetTalkSilence(bool) {}
  virtual void GetTextColor(int& r, int& g, int& b, int& a);
  virtual void GetTalkAnchor(int& x, int& y);
  virtual void StartAction(int role) { (void)role; }
  virtual bool IsInAction() { return false; }
  virtual void PauseAnim(bool) {}
  virtual bool IsWalking(int& actionId);
  virtual int GotoPos(const CharacterPos&) { return -1; }
  virtual int GotoXY(int, int, int) { return -1; }
  virtual void Stand() {}
  virtual void SetFixedOrder(bool, int) {}
  virtual CharacterPos GetPos() { return CharacterPos(); }
  virtual void SetPos(const CharacterPos&) {}
  virtual void FinishWalk() {}
  virtual void SetStateId(int, bool) {}
  virtual bool IsInTransition() { return false; }
  virtual void SetWalkStateId(int) {}
  virtual void SetActionStateId(int) {}
  virtual void SetTransitionTable(int, const int*) {}
  virtual void PlayExtra(int) {}
  virtual bool IsPlayingExtra(int) { return false; }

  // Speaks one line: voice, subtitle and talk animation.
  void Say(int textId);
  void StopTalk();
  // The talk animation to play now; nullptr when none fits.
  const TalkAnimEntry* ChooseTalkAnim(int selector);
  void AddTalkAnim(int minRemaining, int selector, int role, int mode);
  // Empties the talk table (a character that rescans its records).
  void ClearTalkAnims();
  int32_t NextBoringTime() const;

  const char* Name() const { return name_; }
  int Kind() const { return kind_; }
  CScene* Scene() const { return scene_; }
  CSceneObject* Object() const { return object_; }
  // True while this character answers to its name in the registry.
  bool IsRegistered() const { return registered_; }
  CCharacterBase* Hidden() const { return hidden_; }

  int TalkMode() const { return talkMode_; }
  void SetTalkMode(int mode) { talkMode_ = mode; }
  bool IsTalking() const { return talkMode_ != TalkModeNone; }
  int VoiceSound() const { return voice_; }
  int32_t SubtitleEnd() const { return subtitleEnd_; }
  bool UnheardVoice() const { return unheardVoice_; }
  CSceneNode* SubtitleNode() const { return subtitle_; }
  float VoiceVolume() const { return voiceVolume_; }
  void SetVoiceVolume(float volume) { voiceVolume_ = volume; }
  bool LipSync() const { return lipSync_; }
  void SetLipSync(bool on) { lipSync_ = on; }
  // Silence flag of the voice now (see the lip-sync rule in the .cpp).
  bool VoiceSilent() const;
  // Milliseconds left in the current speech interval.
  int32_t RemainingSpeech() const;

  int TalkAnimCount() const { return talkCount_; }
  const TalkAnimEntry& TalkAnim(int index) const { return talk_[index]; }
  int LastTalkAnim() const { return lastTalk_; }
  bool HasFrontTalk() const { return hasFrontTalk_; }

  bool BoringAllowed() const { return boringAllowed_; }
  void SetBoringAllowed(bool allowed) { boringAllowed_ = allowed; }
  int32_t BoringBase() const { return boringBase_; }
  int32_t BoringRange() const { return boringRange_; }
  void SetBoringDelay(int32_t base, int32_t range) {
    boringBase_ = base;
    boringRange_ = range;
  }
  int32_t NextBoring() const { return nextBoring_; }
  void SetNextBoring(int32_t time) { nextBoring_ = time; }
  // Whether the idle gesture is due now. While idle gestures are not
  // allowed the next idle time keeps moving forward and this is false.
  bool BoringDue();

  TPendingAction& PendingAction() { return pending_; }

  // The registry's link (used by the character world).
  TTreeLink registryLink;

 protected:
  // The fallback character of the world: never registered.
  struct TUnregistered {};
  CCharacterBase(const char* name, TUnregistered);

  int kind_ = CharacterKindBase;

 private:
  friend class CharacterWorld;
  void ReleaseSpeech();
  void DeleteSubtitle();

  const char* name_;
  bool registered_ = false;
  CCharacterBase* hidden_ = nullptr;  // the older character of the same name
  CScene* scene_ = nullptr;
  CSceneObject* object_ = nullptr;

  int talkMode_ = TalkModeNone;
  CSceneNode* subtitle_ = nullptr;
  int voice_ = -1;
  int32_t subtitleEnd_ = 0;
  // The line has a voice file that cannot be heard: it lasts the voice's
  // decoded length instead of the reading time.
  bool unheardVoice_ = false;
  float voiceVolume_ = 1.0f;
  bool lipSync_ = true;

  TalkAnimEntry talk_[kMaxTalkAnims] = {};
  int talkCount_ = 0;
  int lastTalk_ = -1;
  bool hasFrontTalk_ = false;

  bool boringAllowed_ = true;
  int32_t boringBase_ = 10000;
  int32_t boringRange_ = 10000;
  int32_t nextBoring_ = 0;

  TPendingAction pending_;
};

// Subtitles of unvoiced lines stay at least this long (ms) unless stopped.
constexpr int32_t kSubtitleMinimumTime = 203000;

// Told of every line a character starts to speak (play files check what the
// hero said). Returns the previous observer; nullptr for none.
using SayObserver = void (*)(const CCharacterBase& speaker, int textId);
SayObserver SetSayObserver(SayObserver observer);
