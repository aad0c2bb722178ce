#pragma once
// The hint page of the inventory panel: the open hints, one line each with a
// "- " prefix, in hint-map order.

#include <vector>

class CScene;
class CSceneNode;
class CScriptHint;

struct THintPageConfig {
  int x = 580;
  int firstY = 802;
  int font = 1;
  int maxLines = 6;
  int lineHeight = 46;
  int maxWidth = 650;
};

// A mask of `bits` bits is complete when it equals 2^bits - 1.
bool HintMaskComplete(int mask, int bits);
// The hints listed now: second mask complete, first not; at most
// `maxLines`.
std::vector<CScriptHint*> ListedHints(int maxLines);
// Creates the line nodes in `scene` (prefix and text per hint) and returns
// them; the caller deletes them.
std::vector<CSceneNode*> BuildHintPage(CScene* scene, const THintPageConfig& config);
