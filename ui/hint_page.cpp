/*
 * Selects the hints that are open and builds their text lines. ListedHints filters the hint map by
 * its two masks, and BuildHintPage creates a prefix node and a body node for each hint, measures
 * them, and scales the body down to the page width.
 */
#include "ui/hint_page.h"

#include <algorithm>

#include "scene/object_schemas.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/script_registry.h"
#include "text/text_db.h"

namespace {

// The text comes from the override, so the text id is set to -1. The caller owns the returned
// node.
CSceneNode* TextLine(CScene* scene, int font, const char16_t* text, int x, int y) {
  CSceneNode* node = scene->CreateNode(nullptr, nullptr);
  if (!node) return nullptr;
  auto* object = dynamic_cast<CSceneObjectText*>(node->AddObjectOfType(ObjectTypeText));
  if (object && object->PropsText()) {
    TPropsText* rec = object->PropsText();
    rec->Font = font;
    rec->Text = -1;
    rec->OrderLevel = 10;
    rec->Order = 3;
    rec->MaxWidth = 100000;
    object->SetOverrideText(text);
  }
  if (TPropsNode* p = node->Props()) {
    p->PosX = static_cast<float>(x);
    p->PosY = static_cast<float>(y);
    p->PivotType = PivotLeftCenter;
    p->ScrollX = p->ScrollY = 0;
  }
  node->Show();
  return node;
}

float Width(CSceneNode* node) {
  float l = 0, r = 0, t = 0, b = 0;
  return node && node->Bounds(false, l, r, t, b) ? r - l : 0.0f;
}

void Scale(CSceneNode* node, float scale) {
  if (!node || !node->Props()) return;
  node->Props()->ScaleX = scale;
  node->Props()->ScaleY = scale;
}

}  // namespace

bool HintMaskComplete(int mask, int bits) {
  // The shift below is kept to 30 bits so that it cannot overflow an int. Three bits need a mask
  // of 7, no bits need 0, and more than 30 need -1.
  if (bits <= 0 || bits > 30) return bits <= 0 ? mask == 0 : mask == -1;
  return mask == (1 << bits) - 1;
}

std::vector<CScriptHint*> ListedHints(int maxLines) {
  std::vector<CScriptHint*> hints;
  const THintMap& map = HintMap();
  for (CScriptHint* hint = map.First(); hint && static_cast<int>(hints.size()) < maxLines;
       hint = map.Next(hint))
    if (HintMaskComplete(hint->secondMask, hint->secondMaskBits) &&
        !HintMaskComplete(hint->firstMask, hint->firstMaskBits))
      hints.push_back(hint);
  return hints;
}

std::vector<CSceneNode*> BuildHintPage(CScene* scene, const THintPageConfig& config) {
  std::vector<CSceneNode*> nodes;
  if (!scene) return nodes;
  int line = 0;
  for (CScriptHint* hint : ListedHints(config.maxLines)) {
    const int y = config.firstY + config.lineHeight * line++;
    CSceneNode* prefix = TextLine(scene, config.font, u"- ", config.x - 20, y);
    // Measured before the prefix is scaled to 0.9, so the body's offset uses the unscaled width.
    const float prefixWidth = Width(prefix);
    Scale(prefix, 0.9f);
    const char16_t* text = GetText(hint->textId);
    CSceneNode* body = TextLine(scene, config.font, text ? text : u"",
                                config.x + static_cast<int>(prefixWidth), y);
    const float w = Width(body);
    // Long texts shrink and short ones are not enlarged: 1000 wide with a limit of 650 gives 0.65.
    // The test for w avoids a division by zero.
    Scale(body, w > 0 ? std::min(1.0f, config.maxWidth / w) : 1.0f);
    if (prefix) nodes.push_back(prefix);
    if (body) nodes.push_back(body);
  }
  return nodes;
}
