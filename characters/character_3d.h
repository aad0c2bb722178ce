#pragma once
// The skinned 3D character: a body driven by skeletal animations on three
// layers (0 walk, stay and gestures; 1 breathing; 2 scripted actions), a
// face and a talking face hung on the face bone, a real or a fake shadow
// and an outline, rebuilt when the switches change. It walks paths of the
// walk grid mapped onto a floor rectangle, turns a quarter turn a second,
// and moves by the step lengths of its walk animation's frames.

#include <memory>
#include <string>
#include <vector>

#include "characters/character_base.h"
#include "render/matrix4.h"

class CRender3D;
class CRenderSkinn;
class CRenderShadow;
class CRenderOutline;
struct TPropsChar3D;

enum TState3D : int {
  State3DStanding = 0,
  State3DWalking = 1,
  State3DGesture = 2,
  State3DStarting = 4,
  State3DEnding = 5,
};

constexpr int kWalkEndSlots = 50;
constexpr int kMaxCharacterFiles = 100;

class CCharacter3D : public CCharacterBase {
 public:
  CCharacter3D(const TPropsChar3D* def, CScene* scene, CSceneObject* object = nullptr);
  ~CCharacter3D() override;

  void Tick() override;
  void Show() override;
  void Hide() override;
  bool IsShown() override { return shown_; }
  bool IsIdle() override { return state_ == State3DStanding; }
  void StartTalkAnim() override;
  void StopTalkAnim() override;
  void SetTalkSilence(bool silent) override;
  void GetTextColor(int& r, int& g, int& b, int& a) override;
  void GetTalkAnchor(int& x, int& y) override;
  bool IsWalking(int& actionId) override;
  int GotoPos(const CharacterPos& pos) override;
  int GotoXY(int x, int y, int level) override;
  void Stand() override;
  CharacterPos GetPos() override { return CharacterPos::Pos3D(x_, y_, rotation_); }
  void SetPos(const CharacterPos& pos) override;
  void FinishWalk() override;

  // An action animation on layer 2 (the AnimSet3D character branch).
  void PlayAction(const char* file);
  void StopAction();
  bool IsActionDone();

  int State() const { return state_; }
  float X() const { return x_; }
  float Y() const { return y_; }
  float Rotation() const { return rotation_; }
  // The walk-end animation that begins at walk frame `frame` (the last
  // entry past the table).
  const std::string& WalkEndFor(int frame) const;
  CRenderSkinn* Body() const { return body_.get(); }
  CRenderShadow* Shadow() const { return shadow_.get(); }
  CRender3D* FakeShadow() const { return fakeShadow_.get(); }
  CRenderOutline* Outline() const { return outline_.get(); }
  CRender3D* Face() const { return face_.get(); }
  CRender3D* TalkFace() const { return talkFace_.get(); }
  // Starts a turn to `angle` (shorter way) lasting `duration` ms, or a
  // quarter turn a second when duration < 0; capped at `cap` ms when >= 0.
  void TurnTo(float angle, int duration = -1, int cap = -1);
  int TurnEnd() const { return turnEnd_; }
  // The walk level found under the character last (0 none yet).
  int WalkLevel() const { return walkLevel_; }

 private:
  struct TPathPoint {
    float x, y, heading;
  };
  void ScanAnims();
  bool CountFile();
  void BuildSwitched();
  void UpdateModelMatrix();
  void AdvanceRotation(int now);
  void PlayBody(const std::string& file, bool loop);
  void StayPose();
  void WalkTick(int now);
  void EndWalk(int frame);
  void StartSegment(int index);
  void CheckWalkLevel(bool force);
  void HangParts();
  bool InWalkArea(float x, float y) const;
  // The hero's target of SetPos moved onto a cell of a walk level (its
  // level in `level`, 0 without a walk area); false when there is none.
  bool PlaceOnWalkArea(float& x, float& y, int& level) const;
  void FloorToCell(float x, float y, int& cx, int& cy) const;
  void CellToFloor(int cx, int cy, float& x, float& y) const;
  int BoneIndex(const char* name) const;

  const TPropsChar3D* def_;
  bool shown_ = true;
  int files_ = 0;
  std::string walk_, walkStart_, stay_, breathe_, faceTalk_;
  std::vector<float> steps_;  // FPars of the walk
  std::string walkEnd_[kWalkEndSlots];
  std::vector<std::string> bodyTalk_, boring_;

  float x_ = 0, y_ = 0, rotation_ = 0;
  float turnFrom_ = 0, turnTo_ = 0;
  int turnStart_ = 0, turnEnd_ = 0;
  bool turning_ = false;
  int state_ = State3DStanding;
  int afterGesture_ = State3DStanding;
  std::vector<TPathPoint> path_;
  int next_ = 0;  // the point the current segment runs to
  float segDirX_ = 0, segDirY_ = 0, segLength_ = 0, segWalked_ = 0;
  int lastKey_ = 0;
  bool turnStarted_ = false;
  float checkX_ = 0, checkY_ = 0;
  int gotoLevel_ = -1;
  int walkLevel_ = 0;
  bool talking_ = false;
  int gestureTime_ = -1;
  int actionId_ = 0;
  int faceBone_ = 0, shadowBone_ = 0;
  bool hasShadowBone_ = false;
  int lastShadows_ = -1, lastOutlines_ = -1;

  std::unique_ptr<CRenderSkinn> body_;
  std::unique_ptr<CRender3D> face_, talkFace_, fakeShadow_;
  std::unique_ptr<CRenderShadow> shadow_;
  std::unique_ptr<CRenderOutline> outline_;
};

// The Char3D loader: the object brings its character to life as its node
// is read; AnimSet3D character records play on it.
void RegisterChar3DLoader();
CCharacter3D* Character3DOf(CSceneObject* object);
