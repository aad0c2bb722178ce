/*
 * Plays keyed tracks on other nodes of the same scene. SetUp takes an animation slot on each node
 * it finds and gives each accepted track a default key and a current value record; TearDown gives
 * both back. In between, each Tick runs Evaluate, which turns the clock into a loop time, finds
 * the keys around it, blends them by schema and passes the result to the slot or to the node's
 * objects. Keys with parameter 'E' are instead fired as playback passes them. The blending knows
 * only schemas, so a key type must first pass CheckAnimKeySchema.
 */
#include "scene/anim_set.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "audio/sounds.h"
#include "engine/engine_clock.h"
#include "engine/log.h"
#include "props/props_manager.h"
#include "scene/scene.h"
#include "scene/scene_node.h"

namespace {

template <class T>
T& FieldAt(void* record, const TPropsItemDef& item) {
  return *reinterpret_cast<T*>(static_cast<char*>(record) + item.position);
}
template <class T>
const T& FieldAt(const void* record, const TPropsItemDef& item) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(record) + item.position);
}

bool IsText(TPropsType type) {
  return type == TPropsType::FileName || type == TPropsType::String ||
         type == TPropsType::CharacterName || type == TPropsType::NodeName;
}

// A blended integer, truncated toward zero and kept inside the field's range
// (a wild transition can push the sum past it).
template <class T>
T TruncateTo(double value) {
  if (std::isnan(value)) return 0;
  // The limits are tested before the cast, which is undefined in C++ for values out of range: as
  // uint8_t, 300.7 gives 255 and -3 gives 0.
  if (value <= static_cast<double>(std::numeric_limits<T>::min()))
    return std::numeric_limits<T>::min();
  if (value >= static_cast<double>(std::numeric_limits<T>::max()))
    return std::numeric_limits<T>::max();
  return static_cast<T>(value);
}

// Works in double because a float holds whole numbers exactly only up to 2^24. Values 10 and 21
// with weights 0.75 and 0.25 make 12.75, stored as 12.
template <class T>
void BlendInteger(void* out, const void* o, const void* m, const TPropsItemDef& item, float e,
                  float d) {
  FieldAt<T>(out, item) = TruncateTo<T>(static_cast<double>(FieldAt<T>(o, item)) * e +
                                        static_cast<double>(FieldAt<T>(m, item)) * d);
}

// Makes `to` an own copy of `from`. Null and empty both mean no text: a non-empty `to` is then
// freed and becomes null, an empty one stays as it is.
void CopyText(char*& to, const char* from) {
  if (!from || !from[0]) {
    if (to && to[0]) {
      free(to);
      to = nullptr;
    }
    return;
  }
  if (to && strcmp(to, from) == 0) return;
  free(to);
  size_t length = strlen(from) + 1;
  to = static_cast<char*>(PropsAlloc(length));
  memcpy(to, from, length);
}

// Copies every field of `from` over `out`; `out`'s texts are its own.
void CopyKey(const TPropsStructDef& schema, void* out, const void* from) {
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    switch (item.type) {
      case TPropsType::Byte:
      case TPropsType::Bool:
        FieldAt<uint8_t>(out, item) = FieldAt<uint8_t>(from, item);
        break;
      case TPropsType::Word:
      case TPropsType::Short:
        FieldAt<uint16_t>(out, item) = FieldAt<uint16_t>(from, item);
        break;
      case TPropsType::Int:
      case TPropsType::Enum:
      case TPropsType::Float:
        // Copies the four bytes uninterpreted, so one line serves integers, enums and floats.
        memcpy(&FieldAt<int32_t>(out, item), &FieldAt<int32_t>(from, item), 4);
        break;
      case TPropsType::Struct:
        if (item.schema)
          CopyKey(*item.schema, static_cast<char*>(out) + item.position,
                  static_cast<const char*>(from) + item.position);
        break;
      default:
        if (IsText(item.type)) CopyText(FieldAt<char*>(out, item), FieldAt<char*>(from, item));
        break;
    }
  }
}

// Accepts just the types CopyKey and BlendAnimKey can handle, nested records included. A type
// added to one of the three belongs in the others too.
bool CheckKeyFields(const TPropsStructDef& schema) {
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    switch (item.type) {
      case TPropsType::Byte:
      case TPropsType::Word:
      case TPropsType::Short:
      case TPropsType::Int:
      case TPropsType::Bool:
      case TPropsType::Enum:
      case TPropsType::Float:
      case TPropsType::FileName:
      case TPropsType::String:
      case TPropsType::CharacterName:
      case TPropsType::NodeName:
        break;
      case TPropsType::Struct:
        if (!item.schema) {
          Log(LogFatal, "Cannot have variatic structure in animation key.");
          return false;
        }
        if (!CheckKeyFields(*item.schema)) return false;
        break;
      default:
        Log(LogFatal, "Invalid type in animation key.");
        return false;
    }
  }
  return true;
}

const TPropsAnimSetKeyHeader& HeaderOf(const void* key) {
  return *static_cast<const TPropsAnimSetKeyHeader*>(key);
}

// Steps by the schema's size, as the array is untyped. The index is not checked; callers keep it
// below the count.
const void* KeyAt(const TPropsStructDef& schema, const TPropsVariantArray& keys, int index) {
  return static_cast<const char*>(keys.array.items) + static_cast<size_t>(index) * schema.size;
}

// Matches a parameter of exactly one letter. Evaluate asks for 'I' (blended) and 'E' (event); with
// another letter the earlier key holds until the next one.
bool IsParameter(const TPropsStructDef& schema, char parameter) {
  return schema.parameter && schema.parameter[0] == parameter && schema.parameter[1] == 0;
}

// Writes only the fields of its own aspect, so position and rotation tracks can share one slot. Of
// two tracks with the same variant the later one wins.
void ApplyToSlot(TNodeAnimSlot& slot, int variant, const void* value) {
  switch (variant) {
    case AnimKeyPosition: {
      auto& k = *static_cast<const TPropsAnimKeyPosition*>(value);
      slot.posX = k.PosX;
      slot.posY = k.PosY;
      break;
    }
    case AnimKeyScale: {
      auto& k = *static_cast<const TPropsAnimKeyScale*>(value);
      slot.scaleX = k.ScaleX;
      slot.scaleY = k.ScaleY;
      break;
    }
    case AnimKeyPivot: {
      auto& k = *static_cast<const TPropsAnimKeyPivot*>(value);
      slot.pivotX = k.PivotX;
      slot.pivotY = k.PivotY;
      break;
    }
    case AnimKeyRotation:
      slot.rotation = static_cast<const TPropsAnimKeyRotation*>(value)->Rotation;
      break;
  }
}

// Key times come from data: keep the difference inside an int.
int TimeSince(int lt, int keyTime) {
  int64_t since = int64_t(lt) - keyTime;
  return since > INT32_MAX ? INT32_MAX : since < INT32_MIN ? INT32_MIN : static_cast<int>(since);
}

// Relies on Position, Scale, Pivot and Rotation being consecutive in TAnimKeyType.
bool IsSlotVariant(int variant) { return variant >= AnimKeyPosition && variant <= AnimKeyRotation; }

// A variant handed to the node's objects, weighted and timed.
void ApplyToObjects(CSceneNode& node, int slot, int variant, const void* value, int timeSinceKey,
                    float e) {
  const std::vector<CSceneObject*>& objects = node.Objects();
  for (size_t i = 0; i < objects.size(); ++i)
    objects[i]->ApplyAnimKey(slot, variant, value, timeSinceKey, e);
}

}  // namespace

// ---- key records ----

bool CheckAnimKeySchema(const TPropsStructDef& schema) {
  // HeaderOf casts a key straight to its header, hence the demand for offset 0. The header's
  // schema is compared by address, so a look-alike record does not pass.
  if (schema.itemCount < 1 || schema.items[0].type != TPropsType::Struct ||
      schema.items[0].position != 0 ||
      schema.items[0].schema != &PropsSchema<TPropsAnimSetKeyHeader>) {
    Log(LogFatal, "Animation key structure must have TPropsAnimSetKeyHeader as first member.");
    return false;
  }
  if (!schema.parameter || !schema.parameter[0]) {
    Log(LogFatal, "Animation key structure must set parameter.");
    return false;
  }
  return CheckKeyFields(schema);
}

// Eases by a power curve: above 1 the later key comes in slowly, below 1 quickly. With fraction
// 0.25, transition 2 gives d 0.0625, and transition 0.5 gives e 0.5625 and d 0.4375. Transition
// must not be 0, since it is divided by; Evaluate treats 0 as a hold and does not call this.
void AnimKeyWeights(float fraction, float transition, float& e, float& d) {
  d = fraction;
  e = 1.0f - d;
  if (transition == 1.0f) return;
  if (transition == 2.0f) {
    d = d * d;
    e = 1.0f - d;
  } else if (transition == 0.5f) {
    e = e * e;
    d = 1.0f - e;
  } else if (transition > 1.0f) {
    d = std::pow(d, transition);
    e = 1.0f - d;
  } else {
    e = std::pow(e, 1.0f / transition);
    d = 1.0f - e;
  }
}

void BlendAnimKey(const TPropsStructDef& schema, void* out, const void* o, const void* m, float e,
                  float d) {
  // These whole copies also decide flags, enums and texts: they come from m only when e is exactly
  // 0.
  if (e == 1.0f) {
    CopyKey(schema, out, o);
    return;
  }
  if (e == 0.0f) {
    CopyKey(schema, out, m);
    return;
  }
  for (int i = 0; i < schema.itemCount; ++i) {
    const TPropsItemDef& item = schema.items[i];
    switch (item.type) {
      case TPropsType::Float:
        FieldAt<float>(out, item) = FieldAt<float>(o, item) * e + FieldAt<float>(m, item) * d;
        break;
      case TPropsType::Byte:
        BlendInteger<uint8_t>(out, o, m, item, e, d);
        break;
      case TPropsType::Word:
        BlendInteger<uint16_t>(out, o, m, item, e, d);
        break;
      case TPropsType::Short:
        BlendInteger<int16_t>(out, o, m, item, e, d);
        break;
      case TPropsType::Int:
        BlendInteger<int32_t>(out, o, m, item, e, d);
        break;
      case TPropsType::Bool:
        FieldAt<bool>(out, item) = FieldAt<bool>(o, item);
        break;
      case TPropsType::Enum:
        FieldAt<int32_t>(out, item) = FieldAt<int32_t>(o, item);
        break;
      case TPropsType::Struct:
        if (item.schema) {
          BlendAnimKey(*item.schema, static_cast<char*>(out) + item.position,
                       static_cast<const char*>(o) + item.position,
                       static_cast<const char*>(m) + item.position, e, d);
        } else {
          Log(LogFatal, "Cannot have variatic structure in animation key.");
        }
        break;
      default:
        if (IsText(item.type))
          CopyText(FieldAt<char*>(out, item), FieldAt<char*>(o, item));
        else
          Log(LogFatal, "Invalid type in animation key.");
        break;
    }
  }
}

// ---- the animation set ----

CSceneObjectAnimSet::CSceneObjectAnimSet(CSceneObjectLoader* loader) : CSceneObject(loader) {}

CSceneObjectAnimSet::~CSceneObjectAnimSet() { TearDown(); }

void CSceneObjectAnimSet::SetProps(void* record) {
  if (record != props_) TearDown();
  CSceneObject::SetProps(record);
}

// fixedTime_ is -1 while playing, otherwise the time held: Show(250) holds at 250. A set already
// set up keeps its slots, and new values appear only with the next Tick.
void CSceneObjectAnimSet::Show(int argument) {
  const TPropsAnimSet* set = Set();
  if (argument == kShowEndState)
    fixedTime_ = set ? set->TimeLength : 0;
  else
    fixedTime_ = argument >= 0 ? argument : -1;
  startTime_ = EngineClock();
  loopCount_ = 0;
  lastTime_ = -1;
  if (!setUp_) SetUp();
}

void CSceneObjectAnimSet::Hide() { TearDown(); }

// Evaluate stores the length in fixedTime_ when the last loop ends, so a negative limit also tells
// when playback is over.
bool CSceneObjectAnimSet::IsDone(int limit) {
  if (limit < 0) return fixedTime_ != -1;
  return EngineClock() - startTime_ > limit;
}

void CSceneObjectAnimSet::Tick() {
  CSceneObject::Tick();
  if (setUp_) Evaluate(EngineClock());
}

// Targets are looked up by name at each use and no pointer is kept, so a node that has left the
// scene is simply not found.
CSceneNode* CSceneObjectAnimSet::FindTarget(const std::string& name) const {
  CSceneNode* node = Node();
  CScene* scene = node ? node->Scene() : nullptr;
  return scene && !name.empty() ? scene->FindNode(name.c_str()) : nullptr;
}

// Makes one entry per element of Nodes, so indexes match the record. An entry whose node is not
// found or has no free slot keeps slot -1 and gets no tracks.
void CSceneObjectAnimSet::SetUp() {
  const TPropsAnimSet* set = Set();
  if (!set) return;
  setUp_ = true;
  entries_.resize(static_cast<size_t>(set->Nodes.Count()));
  for (int n = 0; n < set->Nodes.Count(); ++n) {
    const TPropsAnimSetNode& element = set->Nodes[n];
    TNodeEntry& entry = entries_[n];
    entry.name = element.Node ? element.Node : "";
    entry.slot = -1;
    CSceneNode* target = FindTarget(entry.name);
    if (!target) continue;
    for (int s = 0; s < CSceneNode::kAnimSlots; ++s) {
      if (!target->AnimSlot(s).active) {
        entry.slot = s;
        target->SetAnimSlot(s, true);
        break;
      }
    }
    if (entry.slot < 0) continue;
    for (const TPropsAnimSetTrack& element : element.Tracks) {
      int variant = element.Keys.variant;
      if (variant < 0 || variant >= AnimKeyVariants.count ||
          !AnimKeyVariants.entries[variant].schema) {
        Log(LogWarning, "Unknown enum structure type (%i).", variant);
        continue;
      }
      const TPropsStructDef& schema = *AnimKeyVariants.entries[variant].schema;
      // A skipped track leaves no gap, so track indexes can differ from those in the record.
      if (!CheckAnimKeySchema(schema)) continue;
      TTrack track;
      track.variant = variant;
      track.schema = &schema;
      // Points into the record, which must therefore stay alive and in place until TearDown.
      track.keys = &element.Keys;
      track.defaultKey = Props().NewRecord(schema);
      track.current = Props().NewRecord(schema);
      if (element.Keys.array.count > 0)
        CopyKey(schema, track.current, KeyAt(schema, element.Keys, 0));
      entry.tracks.push_back(track);
    }
  }
}

// Does nothing when not set up, so callers need not ask. If a target is no longer found, its slot
// is skipped but the track records are still released.
void CSceneObjectAnimSet::TearDown() {
  if (!setUp_) return;
  setUp_ = false;
  for (TNodeEntry& entry : entries_) {
    if (entry.slot >= 0 && entry.slot < CSceneNode::kAnimSlots) {
      if (CSceneNode* target = FindTarget(entry.name)) target->SetAnimSlot(entry.slot, false);
    }
    for (TTrack& track : entry.tracks) {
      Props().Release(*track.schema, track.defaultKey, true);
      Props().Release(*track.schema, track.current, true);
    }
  }
  entries_.clear();
}

void CSceneObjectAnimSet::Fire(const TNodeEntry& entry, const TTrack& track, const void* key,
                               int timeSinceKey) {
  if (track.variant == AnimKeyAction) {
    const auto& action = *static_cast<const TPropsAnimKeyAction*>(key);
    // PlaySnd, PlaySndLoop and StopSnd are the sound manager's frame-event
    // actions 1 to 3; None and ScriptEvent do nothing here.
    if (action.Action >= 1 && action.Action <= 3 && HasSounds())
      Sounds().SoundAction(action.Action, action.ParS ? action.ParS : "", action.ParI);
    return;
  }
  CSceneNode* target = entry.slot >= 0 ? FindTarget(entry.name) : nullptr;
  if (target && target->AnimSlot(entry.slot).active)
    ApplyToObjects(*target, entry.slot, track.variant, key, timeSinceKey, 1.0f);
}

// Saves events that fall between two Ticks across the loop's end: with length 1000, a key at 990
// and Ticks at 980 and 1010, time wraps to 10 and the key is fired here.
void CSceneObjectAnimSet::FireRestOfLoop() {
  for (const TNodeEntry& entry : entries_) {
    for (const TTrack& track : entry.tracks) {
      if (!IsParameter(*track.schema, 'E')) continue;
      for (int k = 0; k < track.keys->array.count; ++k) {
        const void* key = KeyAt(*track.schema, *track.keys, k);
        if (HeaderOf(key).Time > lastTime_) Fire(entry, track, key, 0);
      }
    }
  }
}

void CSceneObjectAnimSet::Evaluate(int32_t now) {
  const TPropsAnimSet* set = Set();
  if (!set) return;
  const int length = set->TimeLength;
  // Events fire while playing, the final evaluation of the last loop included.
  const bool playing = fixedTime_ == -1;
  int lt;
  if (playing) {
    // A clock set back behind the start (a reset) counts as time 0.
    lt = now - startTime_ < 0 ? 0 : now - startTime_;
    // Runs once per loop passed, so a long pause still counts each loop and fires its events. With
    // length 1000 and lt 2300, Repeat 0 (endless) leaves lt 300 and moves startTime_ by 2000;
    // Repeat 2 stops in the second round with lt 1000.
    while (lt >= length) {
      ++loopCount_;
      // A set without length cannot loop: it ends at once.
      if ((set->Repeat != 0 && loopCount_ >= set->Repeat) || length <= 0) {
        fixedTime_ = length;
        lt = length;
        break;
      }
      lt -= length;
      startTime_ += length;
      FireRestOfLoop();
      lastTime_ = -1;
    }
  } else {
    lt = fixedTime_;
  }

  for (TNodeEntry& entry : entries_) {
    if (entry.slot < 0) continue;
    CSceneNode* target = FindTarget(entry.name);
    if (!target) continue;
    for (TTrack& track : entry.tracks) {
      const TPropsStructDef& schema = *track.schema;
      const int count = track.keys->array.count;
      const bool events = IsParameter(schema, 'E');
      const void* o;
      const void* m;
      int oIndex, mIndex;
      // A track whose first key lies after time 0 gets its default key as the start; an empty
      // track has only that.
      if (count > 0 && HeaderOf(KeyAt(schema, *track.keys, 0)).Time == 0) {
        oIndex = 0;
        mIndex = count > 1 ? 1 : -1;
      } else {
        oIndex = -1;  // the default key at time 0
        mIndex = count > 0 ? 0 : -1;
      }
      o = oIndex >= 0 ? KeyAt(schema, *track.keys, oIndex) : track.defaultKey;
      m = mIndex >= 0 ? KeyAt(schema, *track.keys, mIndex) : nullptr;
      int oTime = oIndex >= 0 ? HeaderOf(o).Time : 0;
      // The walk below fires only keys it steps onto, so a first key at time 0 is fired here.
      if (events && playing && oIndex >= 0 && oTime > lastTime_)
        Fire(entry, track, o, TimeSince(lt, oTime));
      // Moves to the last key not after lt, which needs keys in ascending time order: with keys at
      // 0, 100 and 300 and lt 250, o ends at 100 and m at 300. Event keys passed on the way fire
      // in order, so a slow frame loses none.
      while (m && lt >= HeaderOf(m).Time) {
        o = m;
        oIndex = mIndex;
        oTime = HeaderOf(o).Time;
        mIndex = mIndex + 1 < count ? mIndex + 1 : -1;
        m = mIndex >= 0 ? KeyAt(schema, *track.keys, mIndex) : nullptr;
        if (events && playing && oTime > lastTime_) Fire(entry, track, o, TimeSince(lt, oTime));
      }
      track.exactKey = oIndex >= 0 && oTime == lt ? oIndex : -1;

      float e = 1.0f, d = 0.0f;
      const float transition = HeaderOf(o).Transition;
      // o lies at or before lt and m after it, so the span is positive
      // unless lt is negative (a negative TimeLength held at its end).
      const int64_t span = m ? int64_t(HeaderOf(m).Time) - oTime : 0;
      // Blending needs a later key, parameter 'I' and a transition other than 0; otherwise e stays
      // 1 and the earlier key holds. Keys at 100 and 300 with lt 150 give fraction 0.25, so a
      // linear PosX from 0 to 80 stands at 20.
      if (m && IsParameter(schema, 'I') && transition != 0.0f && span > 0)
        AnimKeyWeights(static_cast<float>(int64_t(lt) - oTime) / static_cast<float>(span),
                       transition, e, d);
      BlendAnimKey(schema, track.current, o, m ? m : o, e, d);
      // The blend treats the header like any other field, so the real time is written afterwards.
      static_cast<TPropsAnimSetKeyHeader*>(track.current)->Time = lt;

      if (events) continue;
      TNodeAnimSlot& slot = target->AnimSlot(entry.slot);
      if (!slot.active) continue;
      if (IsSlotVariant(track.variant))
        ApplyToSlot(slot, track.variant, track.current);
      else
        ApplyToObjects(*target, entry.slot, track.variant, track.current, TimeSince(lt, oTime), e);
    }
  }
  // Set only after the tracks are done, since each compares its event keys with the previous
  // evaluation.
  lastTime_ = lt;
}
