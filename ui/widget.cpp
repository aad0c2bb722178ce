/*
 * Turns input codes into shown, moved and tinted scene nodes and into script threads. Activate
 * creates or shows a widget's nodes and often derives its input rectangle from their bounds;
 * HandleInput changes the state and updates the nodes; Deactivate withdraws the widget from the
 * manager. Nodes known by name are looked up again at each use, while a text node belongs to the
 * widget that created it. Selectable widgets share a group, whose selected pointer tells whether a
 * press or move changes anything. Edit boxes share the manager's caret.
 */
#include "ui/widget.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/event_queue.h"
#include "platform/platform.h"
#include "render/cp1250.h"
#include "render/font.h"
#include "render/render_base.h"
#include "render/text_layout.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "text/text_db.h"
#include "ui/ui_manager.h"

// ---- lists ----

void CUIList::Append(CUIContainerItem* item) {
  if (!item) return;
  // An item sits in at most one list, so it leaves its old one first. Appending it again to the
  // same list moves it to the end.
  if (item->owner) item->owner->Remove(item);
  item->owner = this;
  item->previous = last_;
  item->next = nullptr;
  if (last_)
    last_->next = item;
  else
    first_ = item;
  last_ = item;
}

// Where a neighbour is absent, the list's own end pointer is changed instead, so removing the only
// item leaves both ends null. The item is not deleted; the caller has to keep or delete it.
void CUIList::Remove(CUIContainerItem* item) {
  // Unlinking an item of another list here could overwrite this list's ends.
  if (!item || item->owner != this) return;
  (item->previous ? item->previous->next : first_) = item->next;
  (item->next ? item->next->previous : last_) = item->previous;
  item->owner = nullptr;
  item->previous = item->next = nullptr;
}

// The loop ends because the item's destructor unlinks it, which moves first_ on. A linked item
// must therefore keep its owner set.
void CUIList::Clear() {
  while (first_) delete first_;  // each item leaves the list as it goes
}

CUIContainerItem::~CUIContainerItem() {
  if (owner) owner->Remove(this);
}

// ---- helpers ----

namespace {

// A null scene or an empty name gives null, which ShowNode, HideNode and TintNode accept, so
// results can be passed on unchecked.
CSceneNode* Find(CScene* scene, const std::string& name) {
  return scene && !name.empty() ? scene->FindNode(name.c_str()) : nullptr;
}

void ShowNode(CSceneNode* node) {
  if (node && !node->Visible()) node->Show();
}
void HideNode(CSceneNode* node) {
  if (node && node->Visible()) node->Hide();
}

// A node of `scene` with a Text object showing `text` (hidden until shown).
CSceneNode* CreateTextNode(CScene* scene, const std::u16string& text, float x, float y, int font,
                           int pivot, int maxWidth, int align) {
  // The caller owns the returned node: CUIText and CUIEditBox delete it themselves.
  if (!scene) return nullptr;
  CSceneNode* node = scene->CreateNode(nullptr, nullptr);
  if (!node) return nullptr;
  auto* object = dynamic_cast<CSceneObjectText*>(node->AddObjectOfType(ObjectTypeText));
  if (object) {
    TPropsText* rec = object->PropsText();
    rec->Font = font;
    rec->MaxWidth = maxWidth;
    rec->TextAlign = align;
    rec->MaxRows = 1000;
    object->SetOverrideText(text.c_str());
    object->SetDirty(false);
  }
  TPropsNode* p = node->Props();
  p->PosX = x;
  p->PosY = y;
  p->PivotType = pivot;
  return node;
}

CSceneObjectText* TextOf(CSceneNode* node) {
  return node ? dynamic_cast<CSceneObjectText*>(node->TextObject()) : nullptr;
}

// Rebuilds a shown text node at once, so its bounds are current.
void RebuildText(CSceneNode* node) {
  CSceneObjectText* t = TextOf(node);
  // A hidden node is skipped, since the Show below would bring up its text object.
  if (!t || !node->Visible()) return;
  t->Hide();
  t->Show(kShowPlain);
  t->SetDirty(false);
}

// Summed advances of the first `count` code units in font 0: a code beyond
// the font counts with its default width, one without a glyph as "?"
// (space, non-breaking space and code 1 keep the default width).
int SumAdvances(const std::u16string& text, int count) {
  const TFont* font = FontTable().Font(0);
  if (!font) return 0;
  // The sum is kept in 64 bits and clamped at the end, so odd glyph edges cannot overflow it. A
  // glyph with left 10 and right 22 adds 12.
  int64_t sum = 0;
  for (int i = 0; i < count && i < int(text.size()); ++i) {
    const int c = text[size_t(i)];
    const TGlyph* g = nullptr;
    if (c <= font->maxCode) {
      g = font->Picture(c);
      if (!g && c != 32 && c != 160 && c != 1) g = font->Picture('?');
    }
    sum += g ? int64_t(g->right) - g->left : font->defaultAdvance;
  }
  return int(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

void* ArgumentOne() { return reinterpret_cast<void*>(static_cast<intptr_t>(1)); }

}  // namespace

// Components run from 0 to 255; the byte casts wrap anything else. Renderers get fractions, so an
// alpha of 100 becomes about 0.39. Text gets the colour in its record as well, even when it has no
// renderer yet.
void TintNode(CSceneNode* node, int r, int g, int b, int a) {
  if (!node) return;
  for (CSceneObject* object : node->Objects()) {
    if (auto* t = dynamic_cast<CSceneObjectText*>(object)) {
      TPropsColor& c = t->PropsText()->Color;
      c = {uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)};
    }
    if (CRenderBase* render = object->GetRender())
      render->SetColor(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
  }
}

// ---- CUIView ----

CUIView::CUIView() : width(ViewState().logicalWidth), height(ViewState().logicalHeight) {}

// The manager holds plain pointers to widgets, so this one must leave it before its memory goes.
// The children are destroyed after this body and do the same.
CUIView::~CUIView() { UI().Forget(this); }

bool CUIView::HandleInput(int, int, int) { return false; }

void CUIView::Activate() {
  active = true;
  // The cast is unchecked: a child list may hold nothing but CUIView objects.
  for (CUIContainerItem* c = children.First(); c; c = c->next) static_cast<CUIView*>(c)->Activate();
}

void CUIView::Deactivate() {
  active = false;
  UI().Forget(this);
  for (CUIContainerItem* c = children.First(); c; c = c->next)
    static_cast<CUIView*>(c)->Deactivate();
}

void CUIView::AddNode(CScene* scene, const char* nodeName) {
  AddWidget(children, new CUINode(scene, nodeName));
}

void CUIView::StartScript(void* argument) {
  if (script) StartScriptThread(script, argument);
}

// Width and height are rounded from the exact differences, not from the rounded edges: 10.4 to
// 20.6 gives x 10 and width 10. Without bounds the old rectangle stays.
bool CUIView::TakeBounds(CSceneNode* node) {
  float l, r, t, b;
  if (!node || !node->Bounds(true, l, r, t, b)) return false;
  x = int(std::lround(l));
  y = int(std::lround(t));
  width = int(std::lround(r - l));
  height = int(std::lround(b - t));
  return true;
}

// ---- CUINode ----

CUINode::CUINode(CScene* s, const char* name) : scene(s), nodeName(name ? name : "") {}

void CUINode::Activate() {
  ShowNode(Find(scene, nodeName));
  CUIView::Activate();
}

void CUINode::Deactivate() {
  HideNode(Find(scene, nodeName));
  CUIView::Deactivate();
}

// ---- CUIText ----

CUIText::CUIText(CScene* s, int id, float px, float py, int f)
    : textId(id), posX(px), posY(py), font(f), scene(s) {}

CUIText::~CUIText() { delete node_; }

// A negative id selects the literal, which is returned as it is; upper-casing applies to database
// text alone. A missing database text gives an empty string.
std::u16string CUIText::ShownText() const {
  if (textId < 0) return literal;
  const char16_t* t = GetText(textId);
  std::u16string s = t ? t : u"";
  if (upperCase) UpperCase(s);
  return s;
}

int CUIText::ShownFont() const {
  CSceneObjectText* t = TextOf(node_);
  return t ? t->PropsText()->Font : font;
}

// Changes only the node, not the font field, so HandleInput can later restore the normal font from
// that field. The input rectangle follows the new text size.
void CUIText::SetShownFont(int f) {
  if (CSceneObjectText* t = TextOf(node_)) {
    t->PropsText()->Font = f;
    RebuildText(node_);
    TakeBounds(node_);
  }
}

void CUIText::Activate() {
  // Activating again replaces the node, so changed fields such as the position or the width take
  // effect here.
  delete node_;
  node_ = CreateTextNode(scene, ShownText(), posX, posY, font, pivotType, maxWidth, textAlign);
  if (node_) {
    // A disabled text is drawn at alpha 100 of 255. HandleInput obeys the flag at once, but the
    // look changes at the next Activate.
    TintNode(node_, color[0], color[1], color[2], disabled ? 100 : 255);
    node_->Show();
    TakeBounds(node_);
  }
  CUIView::Activate();
}

void CUIText::Deactivate() {
  delete node_;
  node_ = nullptr;
  CUIView::Deactivate();
}

void CUIText::ApplyText() {
  CSceneObjectText* t = TextOf(node_);
  // Without a node only the fields have changed; the next Activate builds the text from them.
  if (!t) return;
  t->SetOverrideText(ShownText().c_str());
  RebuildText(node_);
  TakeBounds(node_);
}

void CUIText::SetTextId(int id) {
  textId = id;
  ApplyText();
}

void CUIText::SetText(const char16_t* text) {
  // The negative id makes ShownText return the literal instead of a database text.
  textId = -1;
  literal = text ? text : u"";
  if (literal.size() > size_t(kMaxLiteral)) literal.resize(kMaxLiteral);
  ApplyText();
}

bool CUIText::HandleInput(int code, int, int) {
  if (disabled) return false;
  switch (code) {
    case UIPress:
    case UIMove:
      if (group && group->selected != this) {
        // Select places the highlights from the current rectangle, before the font change below
        // alters it. Further moves over the selected text skip this block.
        group->Select(this);
        if (group->useHighlightColor) {
          const uint8_t* c = group->highlightColor;
          TintNode(node_, c[0], c[1], c[2], c[3]);
          RebuildText(node_);
        }
        // Only a move switches the font; a press keeps the normal one.
        if (code == UIMove && group->selectedFont >= 0) SetShownFont(group->selectedFont);
      }
      return true;
    case UIPointerGone:
    case UIRelease:
      if (group && group->selected == this) {
        group->Select(nullptr);
        TintNode(node_, 255, 255, 255, 255);
        SetShownFont(font);
      }
      // The script starts on release, after the selection is cleared, and does so without a group
      // too. A pointer that leaves starts nothing.
      if (code == UIRelease) StartScript(this);
      return true;
    default:
      return false;
  }
}

// ---- CUISelection ----

void CUISelection::Select(CUIView* widget) {
  selected = widget;
  // The second bound keeps the index inside the array even if highlightCount is set too high.
  for (int i = 0; i < highlightCount && i < kMaxHighlights; ++i) {
    CSceneNode* node = Find(scene, highlights[i]);
    if (!node) continue;
    if (!widget) {
      HideNode(node);
      continue;
    }
    ShowNode(node);
    TPropsNode* p = node->Props();
    // The highlight is widened by offsetX, half on each side. With widget x 100, width 200 and
    // offsetX 20, PosX is 90 and the target width 220; a node 110 wide gets ScaleX 2. The scale
    // returns to 1 before measuring so an earlier stretch does not enter the result, and stays 1
    // without usable bounds.
    if (stretch) {
      p->PosX = widget->x - offsetX / 2.0f;
      p->PosY = float(widget->y);
      float l, r, t, b;
      p->ScaleX = 1.0f;
      if (node->Bounds(false, l, r, t, b) && r - l > 0)
        p->ScaleX = float(widget->width + offsetX) / (r - l);
    } else {
      // Here offsetX is the position itself, the same for every widget, while the height follows
      // the widget: y 300 with offsetY 12 gives 288.
      p->PosX = float(offsetX);
      p->PosY = float(widget->y - offsetY);
    }
  }
}

// The highlights are not children, so the base call would leave them visible; they are hidden
// first.
void CUISelection::Deactivate() {
  Select(nullptr);
  CUIView::Deactivate();
}

// ---- CUISelectionBox ----

void CUISelectionBox::Tint(int r, int g, int b) {
  // Alpha is fixed at 255, so the fourth highlight component has no effect on selection boxes.
  for (int i = 0; i < tintedCount && i < kMaxTinted; ++i)
    TintNode(Find(scene, tinted[i]), r, g, b, 255);
}

bool CUISelectionBox::HandleInput(int code, int, int) {
  switch (code) {
    case UIPress:
    case UIMove:
      // Works as in CUIText, but tints named scene nodes and changes no font.
      if (group && group->selected != this) {
        if (group->useHighlightColor)
          Tint(group->highlightColor[0], group->highlightColor[1], group->highlightColor[2]);
        group->Select(this);
      }
      return true;
    case UIPointerGone:
    case UIRelease:
      if (group && group->selected == this) {
        Tint(255, 255, 255);
        group->Select(nullptr);
      }
      if (code == UIRelease) StartScript(this);
      return true;
    default:
      return false;
  }
}

// ---- CUIEditBox ----

CUIEditBox::CUIEditBox(CScene* s, const char* frame, int maxLen)
    : frameNode(frame ? frame : ""), maxLength(maxLen), scene(s) {}

CUIEditBox::~CUIEditBox() { delete node_; }

void CUIEditBox::Activate() {
  CSceneNode* frame = Find(scene, frameNode);
  ShowNode(frame);
  // The frame's bounds must be taken before the text node is created, because its position is
  // computed from them.
  TakeBounds(frame);
  delete node_;
  // The text is centred vertically on its pivot: y 100, height 40 and marginY 4 give 104 + 16 =
  // 120.
  node_ = CreateTextNode(scene, text_, float(x + marginX),
                         float(y + marginY) + (height - 2 * marginY) / 2.0f, 0, PivotLeftCenter,
                         100000, 0);
  if (node_) node_->Show();
  CUIView::Activate();
}

void CUIEditBox::Deactivate() {
  HideNode(Find(scene, frameNode));
  delete node_;
  node_ = nullptr;
  // This comes before the base call, whose Forget gives up the focus; afterwards the test would
  // fail and the caret would stay visible.
  if (UI().focus == this) {
    HideNode(UI().CaretNode());
    UI().caretActive = false;
  }
  CUIView::Deactivate();
}

// Text wider than the room between the margins is shrunk, never enlarged: width 200 and marginX 10
// leave 180, so a text of 240 gets scale 0.75. Margins wider than the box give scale 0.
void CUIEditBox::Refresh() {
  const int textWidth = MeasureText(0, text_.c_str(), int(text_.size()));
  const int room = width - 2 * marginX;
  scale_ = textWidth > room && textWidth > 0 ? std::max(0.0f, float(room) / textWidth) : 1.0f;
  if (CSceneObjectText* t = TextOf(node_)) {
    t->SetOverrideText(text_.c_str());
    node_->Props()->ScaleX = node_->Props()->ScaleY = scale_;
    RebuildText(node_);
  }
  UIManager& ui = UI();
  if (CSceneNode* caret = ui.CaretNode()) {
    // Advances are unscaled, so they take the text's scale: x 50, margin 10, advances 100 and
    // scale 0.75 put the caret at 135.
    caret->Props()->PosX = x + marginX + SumAdvances(text_, caret_) * scale_;
    caret->Props()->PosY = float(y + marginY);
    ShowNode(caret);
  }
  ui.caretActive = true;
}

// Needs caret_ between 0 and the text length. It draws nothing; HandleInput compares old and new
// state and refreshes. False means the box is full.
bool CUIEditBox::Insert(char16_t c) {
  if (int(text_.size()) >= maxLength) return false;
  text_.insert(text_.begin() + caret_, c);
  ++caret_;
  return true;
}

bool CUIEditBox::HandleInput(int code, int px, int) {
  if (!active) return false;
  const int length = int(text_.size());
  const int oldCaret = caret_;
  const std::u16string oldText = text_;
  switch (code) {
    case UIPress: {
      // The click is converted to unscaled text units. The caret goes to the first index whose
      // advances reach it: with x 100, scale 0.5 and px 150 the target is 100, so sums 0, 40, 80,
      // 120 give index 3. A click beyond the text selects the end.
      const float target = (px - x) / (scale_ > 0 ? scale_ : 1.0f);
      caret_ = length;
      for (int i = 0; i <= length; ++i)
        if (SumAdvances(text_, i) >= target) {
          caret_ = i;
          break;
        }
      break;
    }
    case UIFocusGained:
      caret_ = length;
      break;
    case UIFocusLost:
      HideNode(UI().CaretNode());
      UI().caretActive = false;
      // Returning here avoids Refresh, which would show the caret again.
      return true;
    case UIKeyPressed:
      // For key events px carries the key code, and for typed characters the code unit.
      switch (px) {
        case UIKeyLeft:
          caret_ = std::max(caret_ - 1, 0);
          break;
        case UIKeyRight:
          caret_ = std::min(caret_ + 1, length);
          break;
        case UIKeyDelete:
          if (caret_ < length) text_.erase(size_t(caret_), 1);
          break;
        case UIKeyBackspace:
          if (caret_ > 0) text_.erase(size_t(--caret_), 1);
          break;
        case UIKeyHome:
          caret_ = 0;
          break;
        case UIKeyEnd:
          caret_ = length;
          break;
        case UIKeyPaste: {
          std::string clip = Platform().GetClipboardText();
          if (clip.size() > 1023) clip.resize(1023);
          // Bytes outside 32 to 127, such as line breaks, are skipped while the rest goes in. The
          // break ends the loop once the box is full.
          for (unsigned char c : clip)
            if (c >= 32 && c <= 127 && !Insert(char16_t(c))) break;
          break;
        }
        default:
          return false;
      }
      break;
    case UICharTyped:
      // A code that does not fit one char16_t is taken but dropped, as the cast would turn it into
      // another character.
      if (px < 0 || px > 0xFFFF) return true;
      Insert(char16_t(px));
      break;
    default:
      return false;
  }
  // Focus and press refresh even without a change, because the caret has to appear.
  if (text_ == oldText && caret_ == oldCaret && code != UIFocusGained && code != UIPress)
    return true;
  Refresh();
  // Moving the caret counts as a change too, so the script also runs for arrow keys.
  if (text_ != oldText || caret_ != oldCaret) StartScript(this);
  return true;
}

// ---- CUICheckBox ----

CUICheckBox::CUICheckBox(CScene* s, const char* tick, const char* box)
    : scene(s), tickNode(tick ? tick : ""), boxNode(box ? box : "") {}

void CUICheckBox::Activate() {
  CSceneNode* tick = Find(scene, tickNode);
  CSceneNode* box = Find(scene, boxNode);
  // Both are hidden first because a click calls Activate while the nodes of the old state are
  // still visible.
  HideNode(tick);
  HideNode(box);
  float l = 0, r = 0, t = 0, b = 0;
  bool any = false;
  auto unite = [&](CSceneNode* node) {
    float nl, nr, nt, nb;
    if (!node || !node->Bounds(true, nl, nr, nt, nb)) return;
    // The first node sets the rectangle outright; uniting it with the initial zeros would stretch
    // it to the origin.
    if (!any) l = nl, r = nr, t = nt, b = nb;
    l = std::min(l, nl), r = std::max(r, nr), t = std::min(t, nt), b = std::max(b, nb);
    any = true;
  };
  if (ticked) {
    ShowNode(tick);
    unite(tick);
  }
  // A ticked box without separateBox shows the tick alone, so the rectangle can change with the
  // state.
  if (separateBox || !ticked) {
    ShowNode(box);
    unite(box);
  }
  if (any) {
    x = int(std::lround(l)), y = int(std::lround(t));
    width = int(std::lround(r - l)), height = int(std::lround(b - t));
  }
  CUIView::Activate();
}

void CUICheckBox::Deactivate() {
  HideNode(Find(scene, tickNode));
  HideNode(Find(scene, boxNode));
  CUIView::Deactivate();
}

bool CUICheckBox::HandleInput(int code, int, int) {
  if (code != UIPress) return false;
  ticked = !ticked;
  // Activate reads the flipped flag, swaps the nodes and takes the new rectangle before the script
  // starts.
  Activate();
  StartScript(this);
  return true;
}

// ---- CUIScrollBar ----

namespace {
// A run that has begun or whose slot is gone counts as not pending, so the next move may start
// another.
bool ScriptStartPending(int id) {
  if (id < 0) return false;
  for (int i = 0; i < kScriptThreadSlots; ++i) {
    const ScriptThreadSlot* slot = GetScriptThreadSlot(i);
    if (slot && slot->id == id) return slot->state == ScriptThreadStartRequested;
  }
  return false;
}
}  // namespace

CUIScrollBar::CUIScrollBar(CScene* s, const char* knob, int y0)
    : scene(s), knobNode(knob ? knob : ""), knobY(y0) {}

void CUIScrollBar::PlaceKnob() {
  if (CSceneNode* knob = Find(scene, knobNode)) {
    // The offset counts from the track's start: 650 + 100 puts the knob at 750.
    knob->Props()->PosX = float(trackStart + offset);
    knob->Props()->PosY = float(knobY);
    ShowNode(knob);
  }
}

void CUIScrollBar::Activate() {
  PlaceKnob();
  float l = 0, r = 0, t, b;
  CSceneNode* knob = Find(scene, knobNode);
  const int knobWidth = knob && knob->Bounds(false, l, r, t, b) ? int(std::lround(r - l)) : 0;
  grabWidth = knobWidth + largestOffset;
  CUIView::Activate();
}

bool CUIScrollBar::HandleInput(int code, int px, int) {
  switch (code) {
    case UIPress:
      if (px >= trackStart + offset && px <= offset + grabWidth) {
        grabbed = true;
        // Keeps the knob from jumping to the pointer: a press at 770 with offset 100 stores -670,
        // so a move to 800 gives 130.
        grabDelta = offset - px;
      }
      return true;
    case UIMove:
      if (grabbed) {
        offset = std::clamp(px + grabDelta, 0, largestOffset);
        // One run per frame: a run not yet started reads the latest offset
        // when it runs, so further moves of the frame start nothing.
        if (script && !ScriptStartPending(dragScript_))
          dragScript_ = StartScriptThread(script, nullptr);
        PlaceKnob();
      }
      return true;
    case UIPointerGone:
    case UIRelease:
      grabbed = false;
      // Ending passes the number 1 as a pointer, which must not be dereferenced; drag runs pass
      // null. This run starts even if the knob was not grabbed.
      StartScript(ArgumentOne());
      return true;
    default:
      return false;
  }
}
