#pragma once
// Animation sets: tracks of timed keys that move, scale, turn and tint other
// nodes of the same scene through their animation slots, and event keys that
// play or stop sounds. Showing the set starts it; each Tick evaluates every
// track at the set's loop time.

#include <string>
#include <vector>

#include "scene/anim_set_schemas.h"
#include "scene/scene_object.h"

class CScene;
class CSceneNode;

class CSceneObjectAnimSet : public CSceneObject {
 public:
  explicit CSceneObjectAnimSet(CSceneObjectLoader* loader);
  // Tears the set down first.
  ~CSceneObjectAnimSet() override;

  // A new record while set up tears the set down first: the tracks point
  // into the old record's key arrays.
  void SetProps(void* record) override;
  // -2 plays from time 0, -1 holds at TimeLength, 0 or more holds at that
  // time. Restarts the timing; sets the set up when it is not.
  void Show(int argument) override;
  void Hide() override;  // tears the set down
  // Negative limit: whether the set is held; otherwise whether more than
  // `limit` ms have passed since the start of the current loop.
  bool IsDone(int limit) override;
  // The default dirty rebuild, then one evaluation while set up.
  void Tick() override;

  TPropsAnimSet* Set() const { return Record<TPropsAnimSet>(); }
  bool IsSetUp() const { return setUp_; }
  int FixedTime() const { return fixedTime_; }
  int StartTime() const { return startTime_; }
  int LoopCount() const { return loopCount_; }
  int LastTime() const { return lastTime_; }
  // Per element of Nodes while set up: the slot taken (0..4) or -1.
  int EntryCount() const { return static_cast<int>(entries_.size()); }
  int EntrySlot(int entry) const { return entries_[entry].slot; }
  int TrackCount(int entry) const { return static_cast<int>(entries_[entry].tracks.size()); }
  // The current value record of a track (of the track's key schema).
  const void* TrackValue(int entry, int track) const {
    return entries_[entry].tracks[track].current;
  }
  // The key lying exactly at the last evaluated time, -1 when none, -2
  // before the first evaluation.
  int TrackExactKey(int entry, int track) const { return entries_[entry].tracks[track].exactKey; }

 private:
  struct TTrack {
    int variant = -1;
    const TPropsStructDef* schema = nullptr;
    const TPropsVariantArray* keys = nullptr;  // in the record
    void* defaultKey = nullptr;                // owned
    void* current = nullptr;                   // owned
    int exactKey = -2;
  };
  struct TNodeEntry {
    std::string name;
    int slot = -1;
    std::vector<TTrack> tracks;
  };

  void SetUp();
  void TearDown();
  void Evaluate(int32_t now);
  CSceneNode* FindTarget(const std::string& name) const;
  // Plays an event key: sound actions for Action keys, the node's objects
  // for any other event variant.
  void Fire(const TNodeEntry& entry, const TTrack& track, const void* key, int timeSinceKey);
  // Fires the keys of every event track later than the last evaluation
  // (the rest of a loop that has just ended).
  void FireRestOfLoop();

  bool setUp_ = false;
  int fixedTime_ = -1;
  int startTime_ = 0;
  int loopCount_ = 0;
  int lastTime_ = -1;
  std::vector<TNodeEntry> entries_;
};

// ---- key records (shared with the conversion and the tests) ----

// Whether `schema` can be an animation key: the header first, a parameter,
// and only number, flag, text and nested record fields. A bad schema is a
// fatal error; false then.
bool CheckAnimKeySchema(const TPropsStructDef& schema);
// The easing of a key pair: from the linear fraction d (0 at the earlier
// key, 1 at the later) the weights e of the earlier and d of the later key.
void AnimKeyWeights(float fraction, float transition, float& e, float& d);
// out = o x e + m x d field by field (integers truncated toward zero; flags,
// enums and texts from o). With e 1 a copy of o, with e 0 a copy of m. Texts
// of `out` are replaced only when they differ.
void BlendAnimKey(const TPropsStructDef& schema, void* out, const void* o, const void* m, float e,
                  float d);

// ---- the older AnimSet2D format ----

// Builds an AnimSet record from an AnimSet2D record (whose DefNet 0 keys
// are set to 1 on the way). Data problems are warnings of the file being
// read.
TPropsAnimSet* ConvertAnimSet2D(TPropsAnimSet2D& old);
