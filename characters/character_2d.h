#pragma once
// The sprite character of a pre-rendered scene: one sprite node (and an
// optional shadow node under it) whose 2D animation follows the character's
// role, facing and state. It walks along paths found on the walk grid, is
// scaled by the walk level under its feet, sorts itself by its y coordinate,
// plays footsteps on chosen frames and runs scripted actions.

#include <cstdint>
#include <vector>

#include "characters/character_base.h"

class CSceneNode;
class CSceneObject2D;
class WalkGrid;
struct TPropsChar2D;
struct TPropsChar2DAnim;
struct TPropsChar2DPhase;

// Where footsteps go: the default plays a random sound of the walk-sound
// grid's set under the point through the sound manager; tests record them.
class ICharacterFootsteps {
 public:
  virtual ~ICharacterFootsteps() = default;
  virtual void Footstep(int x, int y) = 0;
};
// Returns the previous one; nullptr restores the sound manager.
ICharacterFootsteps* SetCharacterFootsteps(ICharacterFootsteps* footsteps);
ICharacterFootsteps& CharacterFootsteps();

// The facing of a walk from (x1, y1) towards (x2, y2), in eight sectors of
// the angle (the "RightDown" sector is 35 degrees wide); equal points give
// "Right".
Facing FacingFromPoints(int x1, int y1, int x2, int y2);
// The cost of a waypoint against the skip threshold: |dx| + |dy| / 2 when
// both differ, else the one difference.
int WaypointCost(int ax, int ay, int bx, int by);

enum TActivity2D : int {
  Activity2DIdle = 0,
  Activity2DWalk = 1,
  Activity2DTransition = 2,
  Activity2DTalk = 3,
  Activity2DBoring = 4,
  Activity2DAction = 5,
  Activity2DExtra = 6,
};

class CCharacter2D : public CCharacterBase {
 public:
  // Registers the character of `def` (kept by pointer: the scene object owns
  // it) and makes its sprite node, and shadow node, in `scene`.
  CCharacter2D(const TPropsChar2D* def, CScene* scene, CSceneObject* object = nullptr);
  ~CCharacter2D() override;

  void Tick() override;
  void Show() override;
  void Hide() override;
  bool IsShown() override;
  void SetMayChangeArea(bool may) override { mayChangeArea_ = may; }
  bool IsIdle() override { return activity_ == Activity2DIdle; }
  void ShowShadow(bool show) override;
  void SetShadowOrder(int order) override;
  void SetColor(int r, int g, int b, int a) override;
  void StartTalkAnim() override;
  void StopTalkAnim() override;
  void SetTalkSilence(bool) override {}
  void GetTalkAnchor(int& x, int& y) override;
  void StartAction(int role) override;
  bool IsInAction() override;
  void PauseAnim(bool pause) override;
  bool IsWalking(int& actionId) override;
  int GotoPos(const CharacterPos& pos) override;
  int GotoXY(int x, int y, int facing) override;
  void Stand() override;
  void SetFixedOrder(bool fixed, int order) override {
    fixedOrder_ = fixed;
    fixedOrderValue_ = order;
  }
  CharacterPos GetPos() override;
  void SetPos(const CharacterPos& pos) override;
  void FinishWalk() override;
  void SetStateId(int id, bool useTransitions) override;
  bool IsInTransition() override { return activity_ == Activity2DTransition; }
  void SetWalkStateId(int id) override { walkStateId_ = id; }
  void SetActionStateId(int id) override { actionStateId_ = id; }
  void SetTransitionTable(int n, const int* table) override {
    transitionCount_ = n;
    transitions_ = table;
  }
  void PlayExtra(int par) override;
  bool IsPlayingExtra(int par) override;

  // Selects and starts the animation of `role` for `facing` (None keeps the
  // current one); false, the sprite showing nothing, when none fits.
  bool ChooseAnim(int role, Facing facing, int ordinal, int par);
  // Moves towards state `id`, through a transition animation when allowed
  // and one exists; true when a transition started.
  bool RequestState(int id, Facing facing, bool useTransitions);

  const TPropsChar2D* Definition() const { return def_; }
  CSceneNode* SpriteNode() const { return sprite_; }
  CSceneNode* ShadowNode() const { return shadow_; }
  CSceneObject2D* SpriteObject() const;
  int Activity() const { return activity_; }
  int PendingActivity() const { return pendingActivity_; }
  int StateId() const { return stateId_; }
  int DesiredStateId() const { return desiredStateId_; }
  // The current record and phase, nullptr when none.
  const TPropsChar2DAnim* CurrentRecord() const;
  const TPropsChar2DPhase* CurrentPhase() const;
  // The facing of the current phase, None when there is none.
  Facing CurrentFacing() const;
  int ActionFrame() const { return actionFrame_; }
  bool ActionFrameReached() const { return actionReached_; }
  // The walk: its points (x, y pairs) and the index of the next one.
  const std::vector<int32_t>& Path() const { return path_; }
  int NextPathIndex() const { return nextPoint_; }
  int LastWalkLevel() const { return lastLevel_; }
  int BoringCount() const { return boringCount_; }
  int LastBoring() const { return lastBoring_; }
  bool HasBreathe() const { return breathe_; }
  // The frame the sprite shows (0 without an animation).
  int CurrentFrame() const;
  // Whether the sprite's animation is still running.
  bool AnimPlaying() const;

 private:
  int DrawOrder() const;
  void ApplyDrawOrder();
  void ApplyDepthScale();
  void RestartIdle();
  void StayKeep(Facing facing);
  void WalkStep();
  void NextWaypoint();
  void Footsteps();
  void ActionTick();
  void EndAtRest(Facing facing);
  WalkGrid* Grid() const;
  void ShowSpriteNothing();

  const TPropsChar2D* def_;
  std::vector<TAnimRecordKey> keys_;
  // Per-frame step lengths of each phase, as floats for stepped motion.
  std::vector<std::vector<std::vector<float>>> steps_;
  CSceneNode* sprite_ = nullptr;
  CSceneNode* shadow_ = nullptr;

  int record_ = -1, phase_ = -1;
  int activity_ = Activity2DIdle;
  int stateId_ = 0, requestedStateId_ = 0, desiredStateId_ = 0;
  int walkStateId_ = 0, actionStateId_ = 0;
  int hop_ = 0;
  int pendingActivity_ = 0;
  Facing pendingFacing_ = Facing::None;
  int transitionCount_ = 0;
  const int* transitions_ = nullptr;

  std::vector<int32_t> path_;
  int nextPoint_ = 0;
  int32_t targetX_ = 0, targetY_ = 0;
  int32_t reachedX_ = 0, reachedY_ = 0;
  Facing finalFacing_ = Facing::None;
  int walkActionId_ = -1;

  bool mayChangeArea_ = false;
  bool fixedOrder_ = false;
  int fixedOrderValue_ = 0;
  int lastLevel_ = 0;
  int boringCount_ = 0;
  int lastBoring_ = -1;
  bool breathe_ = false;
  int actionRole_ = -1;
  int actionFrame_ = 6;
  bool actionReached_ = false;
  int extraPar_ = -1;
  int lastStepFrame_ = -1;
  int32_t talkStart_ = 0;
};

// Puts the Char2D loader in the registry whose objects create and own their
// sprite character when the scene reads them (once; later calls do nothing).
void RegisterChar2DLoader();
// The character of a Char2D object made by that loader, nullptr otherwise.
CCharacter2D* Character2DOf(CSceneObject* object);
