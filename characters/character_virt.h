#pragma once
// The virtual character: a close-up made of ready-animated scene nodes. It
// animates by showing one node of its records at a time (stand loops, idle
// gestures, talk loops, transitions between states) and talks like any
// other character, its talk nodes following the voice's speech intervals.
// The VirtChar scene object creates it when its node is shown.

#include <memory>
#include <string>
#include <vector>

#include "characters/character_base.h"
#include "scene/object_schemas.h"
#include "scene/scene_loaders.h"
#include "scene/scene_objects.h"

enum TVirtActivity : int {
  VirtActivityIdle = 0,
  VirtActivityTransition = 2,
  VirtActivityTalking = 3,
  VirtActivityBoring = 4,
};

class CCharacterVirt : public CCharacterBase {
 public:
  // `def` is the VirtChar record (kept by pointer: the scene object owns
  // it); `object` is the VirtChar scene object, whose node is the anchor.
  CCharacterVirt(const TPropsVirtChar* def, CScene* scene, CSceneObject* object);
  // Hides the node shown now.
  ~CCharacterVirt() override;

  void Tick() override;
  void Show() override;
  void Hide() override;
  bool IsShown() override { return !shown_.empty(); }
  bool IsIdle() override { return activity_ == VirtActivityIdle; }
  void StartTalkAnim() override;
  void StopTalkAnim() override;
  void SetTalkSilence(bool silent) override;
  void GetTextColor(int& r, int& g, int& b, int& a) override;
  void GetTalkAnchor(int& x, int& y) override;
  void SetStateId(int id, bool useTransitions) override;
  bool IsInTransition() override;
  // The talk anchor and its kind (always 2).
  virtual void GetTalkAnchorKind(int& x, int& y, int& kind);

  // Shows the n-th node of `role` in the current state ("Stay" picks a
  // random variant, never the one shown last).
  void ShowRecord(int role, int n);
  // Rebuilds the talk table and the counts for the current state id.
  void ScanRecords();

  int StateId() const { return stateId_; }
  int Activity() const { return activity_; }
  // The name of the node shown now, empty when none.
  // Whether `node` is the character's own node or one above it.
  bool HoldsOwnNode(const CSceneNode* node) const;
  const std::string& ShownNode() const { return shown_; }
  int StayCount() const { return stayCount_; }
  int BoringCount() const { return boringCount_; }
  bool HasBreathe() const { return breathe_; }
  int LastStay() const { return lastStay_; }
  int LastBoring() const { return lastBoring_; }
  // The shown node's animation is held on frame 0 between speech intervals.
  bool Frozen() const { return frozen_; }
  // Hidden by Hide: no node is shown again until Show.
  bool HiddenByScript() const { return hiddenByScript_; }
  const TPropsVirtChar* Definition() const { return def_; }

 private:
  CSceneNode* FindShownNode() const;
  // Shows the node of that name (again, when it is the one shown now) and
  // hides the other; an empty or unknown name leaves none shown.
  void ShowNode(const char* name);
  void HideShownNode();

  const TPropsVirtChar* def_;
  std::vector<TAnimRecordKey> keys_;  // the records' role, state id and Par
  int stateId_ = 0;
  std::string shown_;
  int activity_ = VirtActivityIdle;
  int stayCount_ = 0;
  bool breathe_ = false;
  int boringCount_ = 0;
  int lastStay_ = -1;
  int lastBoring_ = -1;
  bool frozen_ = false;
  bool hiddenByScript_ = false;
};

// ---- what the virtual character reads of its nodes ----

// Whether the node's animation (its Object2D frames, else its AnimSet) is
// playing and has not yet wrapped past its end.
bool VirtNodeAnimating(CSceneNode* node);
// Holds an animated node on its first frame (time 0 for an AnimSet); false
// when it has nothing to hold.
bool VirtNodeFreeze(CSceneNode* node);
// The playing time of one pass of the node's animation short of its last
// frame: (frames - 1) x frame period, an AnimSet's TimeLength; 0 for none.
int VirtNodeAnimationLength(CSceneNode* node);

// ---- the VirtChar scene object ----

// Creates its character when first shown, destroys it when hidden; done
// while the character is idle.
class CSceneObjectCharVirtLive : public CSceneObjectCharVirt {
 public:
  explicit CSceneObjectCharVirtLive(CSceneObjectLoader* loader) : CSceneObjectCharVirt(loader) {}
  ~CSceneObjectCharVirtLive() override;
  void Show(int argument) override;
  void Hide() override;
  bool IsDone(int limit) override;
  CCharacterVirt* Character() const { return character_.get(); }

 private:
  std::unique_ptr<CCharacterVirt> character_;
};

class CSceneObjectCharVirtLoader : public CSceneObjectSimpleLoader<CSceneObjectCharVirtLive> {
 public:
  CSceneObjectCharVirtLoader()
      : CSceneObjectSimpleLoader("VirtChar", ObjectTypeVirtChar, &PropsSchema<TPropsVirtChar>) {}
};

// Puts the VirtChar loader that makes characters in the loader registry
// (once; later calls do nothing).
void RegisterVirtCharacterLoader();
