#pragma once
// Text nodes the menu creates in its scene: slot labels, statistics values,
// language labels and credit lines. Auto-named root nodes; the menu deletes
// them when their page closes.

#include <string>

class CScene;
class CSceneNode;

struct TMenuTextStyle {
  int font = 0;
  int pivot = 0;
  int maxWidth = 640;
  int align = 0;
  int orderLevel = 10000, order = 0;  // the text record's defaults
  float scale = 1.0f;
};

// A shown text node; null without a scene.
CSceneNode* CreateMenuText(CScene* scene, const std::u16string& text, float x, float y,
                           const TMenuTextStyle& style);
// The node's text width in logical units (unscaled), 0 when it has none.
float MenuTextWidth(CSceneNode* node);
