#pragma once
// The episode's data inventory for `tgdump check` (check_inventory.cpp).

struct TInventoryNode {
  const char* scene;
  const char* node;
  const char* kind;  // hotspot, position, picture, item, sound, music, ...
};
struct TInventoryText {
  int id;
  int spoken;  // 1: a voice file per language is expected
};
struct TInventoryWait {
  const char* scene;
  const char* node;
  int phase;  // largest waited phase (frames, or ms for an animation set); -1: end only
};

extern const TInventoryNode kInventoryNodes[];
extern const int kInventoryNodeCount;
extern const TInventoryText kInventoryTexts[];
extern const int kInventoryTextCount;
extern const TInventoryWait kInventoryWaits[];
extern const int kInventoryWaitCount;
