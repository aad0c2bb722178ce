/*
 * Creates a text node by filling its text record first and its position, pivot and scale
 * afterwards, and measures a node's width from its bounds.
 */
#include "ui/menu_text.h"

#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"

CSceneNode* CreateMenuText(CScene* scene, const std::u16string& text, float x, float y,
                           const TMenuTextStyle& style) {
  if (!scene) return nullptr;
  CSceneNode* node = scene->CreateNode(nullptr, nullptr);
  if (!node) return nullptr;
  if (auto* object = dynamic_cast<CSceneObjectText*>(node->AddObjectOfType(ObjectTypeText))) {
    TPropsText* rec = object->PropsText();
    rec->Font = style.font;
    rec->MaxWidth = style.maxWidth;
    rec->TextAlign = style.align;
    rec->MaxRows = 1000;
    rec->OrderLevel = style.orderLevel;
    rec->Order = style.order;
    object->SetOverrideText(text.c_str());
    object->SetDirty(false);
  }
  TPropsNode* p = node->Props();
  p->PosX = x;
  p->PosY = y;
  p->PivotType = style.pivot;
  p->ScaleX = p->ScaleY = style.scale;
  node->Show();
  return node;
}

float MenuTextWidth(CSceneNode* node) {
  float l, r, t, b;
  // l and r hold no value until Bounds fills them, so this return must come before the
  // subtraction; bounds from 12 to 92 give 80.
  if (!node || !node->Bounds(false, l, r, t, b)) return 0;
  return r - l;
}
