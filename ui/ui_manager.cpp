/*
 * Routes input events to widgets. Key codes go to the widget with the focus; pointer codes go to a
 * captured target or, through Walk, to active widgets under the pointer. Walk updates
 * pointerTarget and focus, which decide where later events go. UI() reaches the one manager
 * holding this state, and ResetUI replaces it.
 */
#include "ui/ui_manager.h"

#include <memory>

#include "engine/event_queue.h"
#include "scene/scene.h"
#include "scene/scene_node.h"

namespace {

std::unique_ptr<UIManager>& Instance() {
  static std::unique_ptr<UIManager> manager = std::make_unique<UIManager>();
  return manager;
}

// The widget code of an event type; -1 for types that are not routed.
int RouteCode(int type) {
  switch (type) {
    case EventPointerMoved: return UIMove;
    case EventLeftReleased: return UIRelease;
    case EventLeftPressed: return UIPress;
    case EventKeyPressed: return UIKeyPressed;
    case EventKeyReleased: return UIKeyReleased;
    case EventCharTyped: return UICharTyped;
    default: return -1;
  }
}

}  // namespace

UIManager& UI() { return *Instance(); }

void ResetUI() {
  // The widgets go first: their destructors still reach the old manager.
  UIManager& old = UI();
  old.roots.Clear();
  old.groups.Clear();
  // The pointer takes the new manager before the old one is deleted, so UI() already gives the new
  // one during that deletion.
  Instance() = std::make_unique<UIManager>();
}

void AddWidget(CUIList& list, CUIView* widget) { list.Append(widget); }

void UIHandleEvent(const InputEvent& event) { UI().HandleEvent(event); }
void UIBlinkCaret(bool visible) { UI().BlinkCaret(visible); }

// Clears the raw pointers without sending the widget UIPointerGone or UIFocusLost.
void UIManager::Forget(CUIView* widget) {
  if (pointerTarget == widget) pointerTarget = nullptr;
  if (focus == widget) focus = nullptr;
}

CSceneNode* UIManager::CaretNode() const {
  return caretScene && !caretNode.empty() ? caretScene->FindNode(caretNode.c_str()) : nullptr;
}

void UIManager::BlinkCaret(bool visible) {
  if (!caretActive) return;
  if (CSceneNode* node = CaretNode()) {
    if (visible && !node->Visible())
      node->Show();
    else if (!visible && node->Visible())
      node->Hide();
  }
}

// Depth first in list order, a parent before its children; an inactive widget hides its whole
// subtree. True ends the search at every level, while found also records hits on pass-through
// widgets.
bool UIManager::Walk(CUIList& list, int code, int x, int y, bool& found) {
  for (CUIContainerItem* item = list.First(); item; item = item->next) {
    auto* w = static_cast<CUIView*>(item);
    if (!w->active) continue;
    if (w->takesInput && w->Contains(x, y)) {
      found = true;
      if (code == UIPress) captured = true;
      if (pointerTarget && pointerTarget != w && pointerTarget->active)
        pointerTarget->HandleInput(UIPointerGone, x, y);
      if (code == UIPress) pointerTarget = nullptr;
      w->HandleInput(code, x, y);
      // The widget's own handling may have deactivated it.
      if (code == UIMove || code == UIRelease) {
        pointerTarget = w->active ? w : nullptr;
      } else if (code == UIPress && focus != w) {
        if (focus) focus->HandleInput(UIFocusLost, 0, 0);
        // Checked again because the press or the old focus's UIFocusLost may have deactivated w.
        focus = w->active ? w : nullptr;
        if (focus) w->HandleInput(UIFocusGained, 0, 0);
      }
      if (!w->passThrough) return true;
    }
    if (Walk(w->children, code, x, y, found)) return true;
  }
  return false;
}

bool UIManager::HandleEvent(const InputEvent& event) {
  const int code = RouteCode(event.type);
  if (code < 0) return false;
  // Relies on the key codes being numbered from UIKeyPressed up and the pointer codes below it.
  if (code >= UIKeyPressed) {
    if (focus && focus->active) return focus->HandleInput(code, event.param1, 0);
    return false;
  }
  const int x = event.param1, y = event.param2;
  if (captured && pointerTarget) {
    if (code == UIRelease) captured = false;
    pointerTarget->HandleInput(code, x, y);
    return true;
  }
  if (code == UIRelease) captured = false;
  bool found = false;
  Walk(roots, code, x, y, found);
  if (!found && pointerTarget) {
    CUIView* gone = pointerTarget;
    // Cleared before the call, so the handler no longer sees itself as the target.
    pointerTarget = nullptr;
    if (gone->active) gone->HandleInput(UIPointerGone, x, y);
  }
  return found;
}
