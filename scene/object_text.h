#pragma once
// The Text scene object: a text line or block drawn by a text renderer at
// the node's transform and kept fixed on the screen. Its text is the text
// database entry of its record, or a text a script put in its place.

#include <string>

#include "scene/object_schemas.h"
#include "scene/scene_loaders.h"
#include "scene/scene_object.h"

class CRenderText;

class CSceneObjectText : public CSceneObject {
 public:
  explicit CSceneObjectText(CSceneObjectLoader* loader);
  ~CSceneObjectText() override;

  // Without a renderer: creates one and lays the text out; the node's
  // ScrollX and ScrollY become 0. With one: nothing.
  void Show(int argument) override;
  // Destroys the renderer.
  void Hide() override;
  // The renderer takes the node's scrolled matrix.
  void TransformChanged() override;
  CRenderBase* GetRender() override;
  // (0, width, 0, height) of the text picture in logical units, while the
  // renderer exists.
  bool GetBounds(float& left, float& right, float& top, float& bottom) override;

  TPropsText* PropsText() const { return Record<TPropsText>(); }
  CRenderText* Renderer() const { return render_; }

  // A text shown in place of the record's text id (copied; nullptr goes
  // back to the id). Marks the object dirty, so a shown text is rebuilt at
  // its next tick.
  void SetOverrideText(const char16_t* text);
  bool HasOverrideText() const { return hasOverride_; }
  const std::u16string& OverrideText() const { return override_; }

  // The line spacing of the record: the Spacing of the last Muts element
  // named exactly "DEF", else 0 (the font's own).
  static int DefaultSpacing(const TPropsText& record);

 private:
  CRenderText* render_ = nullptr;
  std::u16string override_;
  bool hasOverride_ = false;
};

// The Text loader that makes CSceneObjectText objects.
class CSceneObjectTextDrawLoader : public CSceneObjectTextLoader {
 public:
  CSceneObject* CreateObject() override;
};

// Puts the loader of the drawing Text object in the registry (once).
void RegisterTextLoader();
