#pragma once
// The UI manager: the root list and the group list of widgets, the pointer
// target, the focus and the press capture, and the edit caret. It sees every
// input event before the adventure interface does.

#include <string>

#include "ui/widget.h"

struct InputEvent;

class UIManager {
 public:
  UIManager() = default;
  ~UIManager() = default;
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  // Routes one input event; true when a widget took it.
  bool HandleEvent(const InputEvent& event);
  // A deactivated widget gives up being the pointer target or the focus.
  void Forget(CUIView* widget);
  // Shows or hides the caret node while the caret is active.
  void BlinkCaret(bool visible);
  void SetCaret(CScene* scene, const char* nodeName) { caretScene = scene, caretNode = nodeName; }
  CSceneNode* CaretNode() const;

  CUIList roots;
  CUIList groups;
  CUIView* pointerTarget = nullptr;
  CUIView* focus = nullptr;
  bool captured = false;
  int defaultColor[3] = {255, 255, 255};
  CScene* caretScene = nullptr;
  std::string caretNode;
  bool caretActive = false;

 private:
  // Depth-first walk; true when routing ends at a widget.
  bool Walk(CUIList& list, int code, int x, int y, bool& found);
};

UIManager& UI();
// Deletes every widget of both lists and creates an empty manager.
void ResetUI();
// Appends `widget` to a list of the manager or a child list.
void AddWidget(CUIList& list, CUIView* widget);
// The engine's hooks: the event handler and the caret blink.
void UIHandleEvent(const InputEvent& event);
void UIBlinkCaret(bool visible);
