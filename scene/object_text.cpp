/*
 * Keeps a text renderer for as long as the text is shown: Show builds it from the record or the
 * override text, and Hide deletes it. A null render_ is the hidden state, which the transform and
 * bounds methods test first.
 */
#include "scene/object_text.h"

#include <cstring>
#include <memory>

#include "render/text_render.h"
#include "scene/scene_node.h"
#include "text/text_db.h"

CSceneObjectText::CSceneObjectText(CSceneObjectLoader* loader) : CSceneObject(loader) {}

CSceneObjectText::~CSceneObjectText() { delete render_; }

int CSceneObjectText::DefaultSpacing(const TPropsText& record) {
  int spacing = 0;
  for (const TPropsTextMut& mut : record.Muts)
    if (mut.Mutation && std::strcmp(mut.Mutation, "DEF") == 0) spacing = mut.Spacing;
  return spacing;
}

void CSceneObjectText::Show(int) {
  const TPropsText* rec = PropsText();
  if (render_ || !rec) return;
  render_ = new CRenderText(rec->OrderLevel, rec->Order, rec->Font);
  // The flag decides, not the string's length, so an empty override shows as empty text instead of
  // the database entry.
  const char16_t* text = hasOverride_ ? override_.c_str() : GetText(rec->Text);
  render_->SetText(text, rec->Font, rec->Color.R, rec->Color.G, rec->Color.B, rec->Color.A,
                   rec->MaxWidth, rec->MaxRows, rec->TextAlign, DefaultSpacing(*rec));
  if (CSceneNode* node = Node()) {
    // The scroll is zeroed before TransformChanged() below, which hands the renderer the node's
    // scrolled matrix.
    if (TPropsNode* p = node->Props()) p->ScrollX = p->ScrollY = 0.0f;
  }
  TransformChanged();
}

void CSceneObjectText::Hide() {
  delete render_;
  // Null lets the next Show build a new renderer and makes the destructor's delete harmless.
  render_ = nullptr;
}

void CSceneObjectText::TransformChanged() {
  if (render_ && Node()) render_->SetTransform(Node()->ScrolledMatrix().Data());
}

CRenderBase* CSceneObjectText::GetRender() { return render_; }

bool CSceneObjectText::GetBounds(float& left, float& right, float& top, float& bottom) {
  if (!render_) return false;
  const TPictureHeader& h = render_->Header();
  left = 0;
  right = h.drawnWidth;
  top = 0;
  bottom = h.drawnHeight;
  return true;
}

void CSceneObjectText::SetOverrideText(const char16_t* text) {
  hasOverride_ = text != nullptr;
  override_ = text ? text : u"";
  dirty_ = true;
}

CSceneObject* CSceneObjectTextDrawLoader::CreateObject() { return new CSceneObjectText(this); }

void RegisterTextLoader() {
  // Once only: objects keep a pointer to the loader that made them.
  CSceneObjectLoaders& loaders = SceneObjectLoaders();
  // The cast tells the drawing loader from another one registered as "Text", so a second call
  // replaces nothing.
  if (!dynamic_cast<CSceneObjectTextDrawLoader*>(loaders.Find("Text")))
    loaders.Replace(std::make_unique<CSceneObjectTextDrawLoader>());
}
