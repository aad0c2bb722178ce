// The older flat AnimSet2D format: items of full keys that carry every
// aspect at once, turned into an AnimSet with one typed track per aspect
// that some key actually uses.

#include <cstdlib>
#include <cstring>

#include "engine/log.h"
#include "props/props_manager.h"
#include "scene/anim_set.h"

namespace {

// The values of one aspect of an old key, for the neutral and neighbour
// comparisons.
struct TAspectValues {
  int count = 0;
  double v[9] = {};
  bool operator==(const TAspectValues& other) const {
    if (count != other.count) return false;
    for (int i = 0; i < count; ++i)
      if (v[i] != other.v[i]) return false;
    return true;
  }
};

TAspectValues Values(std::initializer_list<double> list) {
  TAspectValues out;
  for (double x : list) out.v[out.count++] = x;
  return out;
}

// One aspect: its key variant, its values in an old key, its neutral values
// (the key schema's defaults) and how a new key takes them.
struct TAspect {
  int variant;
  TAspectValues (*values)(const TPropsAnimSet2DKey& k);
  TAspectValues neutral;
  void (*fill)(void* key, const TPropsAnimSet2DKey& k);
};

const TAspect kAspects[] = {
    {AnimKeyPosition,
     [](const TPropsAnimSet2DKey& k) {
       return Values({k.PosX, k.PosY});
     },
     Values({0, 0}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyPosition*>(key);
       out.PosX = k.PosX;
       out.PosY = k.PosY;
     }},
    {AnimKeyScale,
     [](const TPropsAnimSet2DKey& k) {
       return Values({k.ScaleX, k.ScaleY});
     },
     Values({1, 1}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyScale*>(key);
       out.ScaleX = k.ScaleX;
       out.ScaleY = k.ScaleY;
     }},
    {AnimKeyPivot,
     [](const TPropsAnimSet2DKey& k) {
       return Values({k.PivotX, k.PivotY});
     },
     Values({0, 0}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyPivot*>(key);
       out.PivotX = k.PivotX;
       out.PivotY = k.PivotY;
     }},
    {AnimKeyRotation, [](const TPropsAnimSet2DKey& k) { return Values({k.Angle}); }, Values({0}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       static_cast<TPropsAnimKeyRotation*>(key)->Rotation = k.Angle;
     }},
    {AnimKeyObj2DOrder, [](const TPropsAnimSet2DKey& k) { return Values({double(k.Order)}); },
     Values({0}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyObj2DOrder*>(key);
       out.OrderLevel = 0;
       out.Order = k.Order;
     }},
    {AnimKeyObj2DDeformation,
     [](const TPropsAnimSet2DKey& k) {
       return Values({double(k.DefX1), double(k.DefY1), double(k.DefX2), double(k.DefY2),
                      double(k.DefX3), double(k.DefY3), double(k.DefX4), double(k.DefY4),
                      double(k.DefNet)});
     },
     Values({0, 0, 0, 0, 0, 0, 0, 0, 1}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyObj2DDeformation*>(key);
       out.X1 = k.DefX1;
       out.Y1 = k.DefY1;
       out.X2 = k.DefX2;
       out.Y2 = k.DefY2;
       out.X3 = k.DefX3;
       out.Y3 = k.DefY3;
       out.X4 = k.DefX4;
       out.Y4 = k.DefY4;
       out.Net = k.DefNet;
     }},
    {AnimKeyVisible,
     [](const TPropsAnimSet2DKey& k) { return Values({k.Visible != 0 ? 1.0 : 0.0}); }, Values({1}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       static_cast<TPropsAnimKeyVisible*>(key)->Visible = k.Visible != 0;
     }},
    {AnimKeyObj2DColor,
     [](const TPropsAnimSet2DKey& k) {
       return Values({double(k.Color.R), double(k.Color.G), double(k.Color.B), double(k.Color.A)});
     },
     Values({255, 255, 255, 255}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       static_cast<TPropsAnimKeyObj2DColor*>(key)->Color = k.Color;
     }},
    {AnimKeyObj2DSync,
     [](const TPropsAnimSet2DKey& k) {
       return Values({double(k.SyncCmd), double(k.SyncRepeatCount), double(k.SyncFrame)});
     },
     Values({0, 0, 0}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyObj2DSync*>(key);
       out.Cmd = k.SyncCmd;
       out.RepeatCount = k.SyncRepeatCount;
       out.Frame = k.SyncFrame;
     }},
    {AnimKeyObj2DTile,
     [](const TPropsAnimSet2DKey& k) {
       return Values({double(k.TileX), double(k.TileY)});
     },
     Values({1, 1}),
     [](void* key, const TPropsAnimSet2DKey& k) {
       auto& out = *static_cast<TPropsAnimKeyObj2DTile*>(key);
       out.TileX = k.TileX;
       out.TileY = k.TileY;
     }},
};

char* DuplicateText(const char* text) {
  if (!text || !text[0]) return nullptr;
  size_t length = strlen(text) + 1;
  char* copy = static_cast<char*>(PropsAlloc(length));
  memcpy(copy, text, length);
  return copy;
}

// Appends a track of `variant` with `keyCount` default keys; returns the
// first key.
char* AddTrack(TPropsAnimSetNode& node, int variant, int keyCount) {
  int t = Props().Insert(PropsSchema<TPropsAnimSetTrack>, node.Tracks, 1);
  TPropsAnimSetTrack& track = node.Tracks[t];
  Props().New(&track);
  track.Keys.variant = variant;
  const TPropsStructDef& schema = *AnimKeyVariants.entries[variant].schema;
  if (keyCount == 0) return nullptr;
  Props().Insert(schema, track.Keys.array, keyCount);
  char* keys = static_cast<char*>(track.Keys.array.items);
  for (int k = 0; k < keyCount; ++k)
    Props().NewRecord(schema, keys + static_cast<size_t>(k) * schema.size);
  return keys;
}

void ConvertAspect(TPropsAnimSetNode& node, const TAspect& aspect,
                   const TPropsArray<TPropsAnimSet2DKey>& keys) {
  const int count = keys.Count();
  bool used = false;
  for (const TPropsAnimSet2DKey& k : keys) used = used || !(aspect.values(k) == aspect.neutral);
  if (!used) return;

  // A key inside a run of equal values adds nothing. The first key is also
  // left out when it equals the next one and the track starts from the
  // neutral values anyway; a first key away from them stays, or the track
  // would glide in from the neutral pose instead of holding it.
  std::vector<int> kept;
  std::vector<int32_t> times;
  for (int i = 0; i < count; ++i) {
    TAspectValues v = aspect.values(keys[i]);
    bool samePrevious = i == 0 || v == aspect.values(keys[i - 1]);
    bool sameNext = i + 1 == count || v == aspect.values(keys[i + 1]);
    bool keep = !(samePrevious && sameNext);
    if (!keep && i == 0 && count > 1 && !(v == aspect.neutral)) keep = true;
    if (!keep && i + 1 == count && kept.empty()) {
      // Nothing changes over the whole item: one key from time 0.
      kept.push_back(i);
      times.push_back(0);
      continue;
    }
    if (keep) {
      kept.push_back(i);
      times.push_back(keys[i].TimeKey);
    }
  }
  // The first-key exception only holds when a later key is kept too: a
  // track of one value throughout is the single key at time 0.
  if (kept.size() == 1 && kept[0] == 0 && count > 1) times[0] = 0;

  const TPropsStructDef& schema = *AnimKeyVariants.entries[aspect.variant].schema;
  char* out = AddTrack(node, aspect.variant, static_cast<int>(kept.size()));
  for (size_t j = 0; j < kept.size(); ++j) {
    void* key = out + j * static_cast<size_t>(schema.size);
    const TPropsAnimSet2DKey& k = keys[kept[j]];
    auto& header = *static_cast<TPropsAnimSetKeyHeader*>(key);
    header.Time = times[j];
    header.Transition = k.Transition;
    aspect.fill(key, k);
  }
}

void ConvertActions(TPropsAnimSetNode& node, const TPropsArray<TPropsAnimSet2DKey>& keys) {
  bool used = false;
  int count = 0;
  for (const TPropsAnimSet2DKey& k : keys) {
    used = used || k.Action != 0 || (k.ActionFile && k.ActionFile[0]);
    if (k.Action != 0 && k.ActionFile && k.ActionFile[0]) ++count;
  }
  if (!used) return;
  // Every sound key is an event of its own: equal neighbours all play.
  char* out = AddTrack(node, AnimKeyAction, count);
  int j = 0;
  for (const TPropsAnimSet2DKey& k : keys) {
    if (k.Action == 0 || !k.ActionFile || !k.ActionFile[0]) continue;
    auto& key = *reinterpret_cast<TPropsAnimKeyAction*>(out + static_cast<size_t>(j++) *
                                                                  sizeof(TPropsAnimKeyAction));
    key.Hdr.Time = k.TimeKey;
    key.Hdr.Transition = 1.0f;
    key.Action = k.Action == 2 ? 3 : 1;  // StopSnd : PlaySnd
    key.ParS = DuplicateText(k.ActionFile);
    key.ParI = 1000;
    Log(LogWarning, "Vyzkouset jeste zvuky v animaci.");
  }
}

}  // namespace

TPropsAnimSet* ConvertAnimSet2D(TPropsAnimSet2D& old) {
  CPropsManager& props = Props();
  TPropsAnimSet* set = props.New<TPropsAnimSet>();
  set->TimeLength = old.TimeLength;
  set->Repeat = old.Repeat;
  for (TPropsAnimSet2DItem& item : old.Items) {
    if (item.Inherits && item.Inherits[0]) props.Warning("Invalid inherits found.");
    if (item.Name && item.Name[0]) props.Warning("Invalid name found.");
    if (item.Type != 1) props.Warning("Invalid type found.");
    int n = props.Insert(PropsSchema<TPropsAnimSetNode>, set->Nodes, 1);
    TPropsAnimSetNode& node = set->Nodes[n];
    props.New(&node);
    node.Node = DuplicateText(item.ApplyTo);
    node.Granularity = item.Granularity;
    if (item.Keys.Count() == 0) {
      props.Warning("Empty Keys found.");
      continue;
    }
    for (TPropsAnimSet2DKey& k : item.Keys)
      if (k.DefNet == 0) k.DefNet = 1;
    for (const TAspect& aspect : kAspects) ConvertAspect(node, aspect, item.Keys);
    ConvertActions(node, item.Keys);
  }
  return set;
}
