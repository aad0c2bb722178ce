#pragma once
// The widget tree of menus and settings screens. Widgets own no pixels: they
// show, hide, place and tint nodes of a scene, and report clicks by starting
// a script function as a script thread.

#include <cstdint>
#include <string>

#include "script/script_threads.h"

class CScene;
class CSceneNode;
class CUIContainerItem;
class CUISelection;

// An ordered list of widgets; it owns them and deletes them with itself.
class CUIList {
 public:
  CUIList() = default;
  ~CUIList() { Clear(); }
  CUIList(const CUIList&) = delete;
  CUIList& operator=(const CUIList&) = delete;

  void Append(CUIContainerItem* item);
  void Remove(CUIContainerItem* item);
  void Clear();  // deletes every item
  CUIContainerItem* First() const { return first_; }

 private:
  CUIContainerItem* first_ = nullptr;
  CUIContainerItem* last_ = nullptr;
};

class CUIContainerItem {
 public:
  virtual ~CUIContainerItem();
  CUIList* owner = nullptr;
  CUIContainerItem* previous = nullptr;
  CUIContainerItem* next = nullptr;
};

// Input codes handed to HandleInput.
enum TUIInputCode {
  UIPress = 0,
  UIMove = 1,
  UIPointerGone = 2,
  UIRelease = 3,
  UIFocusGained = 4,
  UIFocusLost = 5,
  UIKeyPressed = 6,
  UIKeyReleased = 7,
  UICharTyped = 8,
};

// Key codes of key events that widgets react to.
enum TUIKeyCode {
  UIKeyLeft = 4,
  UIKeyUp = 5,
  UIKeyRight = 6,
  UIKeyDown = 7,
  UIKeyEnter = 9,
  UIKeyTab = 10,
  UIKeyDelete = 12,
  UIKeyBackspace = 13,
  UIKeyHome = 14,
  UIKeyEnd = 15,
  UIKeyPaste = 16,
};

// Tints every object of `node` (text records and drawn renderers).
void TintNode(CSceneNode* node, int r, int g, int b, int a);

class CUIView : public CUIContainerItem {
 public:
  CUIView();
  ~CUIView() override;
  // Returns true when the input was taken.
  virtual bool HandleInput(int code, int x, int y);
  virtual void Deactivate();
  virtual void Activate();

  // Adds a CUINode child showing `nodeName` of `scene` while active.
  void AddNode(CScene* scene, const char* nodeName);
  bool Contains(int px, int py) const {
    return px >= x && px <= x + width && py >= y && py <= y + height;
  }
  // Starts the script function, if any, with `argument`.
  void StartScript(void* argument);

  int x = 0, y = 0, width = 0, height = 0;
  CUIList children;
  bool active = false;
  bool takesInput = false;
  bool passThrough = false;
  ScriptFunction script = nullptr;

 protected:
  // The rectangle becomes the node's bounding box; false without bounds.
  bool TakeBounds(CSceneNode* node);
};

// Shows a named node of a scene while active.
class CUINode : public CUIView {
 public:
  CUINode(CScene* scene, const char* nodeName);
  void Deactivate() override;
  void Activate() override;

  CScene* scene;
  std::string nodeName;
};

class CUIText : public CUIView {
 public:
  static constexpr int kMaxLiteral = 500;
  CUIText(CScene* scene, int textId, float posX, float posY, int font);
  ~CUIText() override;
  bool HandleInput(int code, int x, int y) override;
  void Deactivate() override;
  void Activate() override;

  void SetTextId(int id);
  void SetText(const char16_t* literal);  // at most 500 code units are kept
  CSceneNode* TextNode() const { return node_; }
  // The font the text node shows now.
  int ShownFont() const;
  // The text as shown: the database's text, upper-cased when asked.
  std::u16string ShownText() const;

  int textId;
  std::u16string literal;
  float posX, posY;
  int font;
  int pivotType = 0;
  int textAlign = 0;
  int maxWidth = 640;
  CUISelection* group = nullptr;
  bool upperCase = false;
  bool disabled = false;
  uint8_t color[3] = {255, 255, 255};
  CScene* scene;

 private:
  void ApplyText();
  void SetShownFont(int f);
  CSceneNode* node_ = nullptr;
};

class CUISelection : public CUIView {
 public:
  static constexpr int kMaxHighlights = 4;
  void Deactivate() override;
  void Select(CUIView* widget);

  CUIView* selected = nullptr;
  CScene* scene = nullptr;
  std::string highlights[kMaxHighlights];
  int highlightCount = 0;
  int offsetX = 0, offsetY = 0;
  bool stretch = false;
  bool useHighlightColor = false;
  uint8_t highlightColor[4] = {255, 255, 255, 255};
  int selectedFont = 3;  // -1: none
};

class CUISelectionBox : public CUIView {
 public:
  static constexpr int kMaxTinted = 8;
  bool HandleInput(int code, int x, int y) override;

  CUISelection* group = nullptr;
  CScene* scene = nullptr;
  std::string tinted[kMaxTinted];
  int tintedCount = 0;

 private:
  void Tint(int r, int g, int b);
};

class CUIEditBox : public CUIView {
 public:
  CUIEditBox(CScene* scene, const char* frameNode, int maxLength);
  ~CUIEditBox() override;
  bool HandleInput(int code, int x, int y) override;
  void Deactivate() override;
  void Activate() override;

  const std::u16string& Text() const { return text_; }
  int Caret() const { return caret_; }
  float Scale() const { return scale_; }
  CSceneNode* TextNode() const { return node_; }

  std::string frameNode;
  int maxLength;
  int marginX = 0, marginY = 0;
  CScene* scene;

 private:
  bool Insert(char16_t c);
  void Refresh();
  std::u16string text_;
  int caret_ = 0;
  float scale_ = 1.0f;
  CSceneNode* node_ = nullptr;
};

class CUICheckBox : public CUIView {
 public:
  CUICheckBox(CScene* scene, const char* tickNode, const char* boxNode);
  bool HandleInput(int code, int x, int y) override;
  void Deactivate() override;
  void Activate() override;

  CScene* scene;
  std::string tickNode, boxNode;
  bool ticked = false;
  bool separateBox = false;
};

class CUIScrollBar : public CUIView {
 public:
  CUIScrollBar(CScene* scene, const char* knobNode, int knobY);
  bool HandleInput(int code, int x, int y) override;
  void Activate() override;

  CScene* scene;
  std::string knobNode;
  int trackStart = 650;
  int offset = 0;
  int largestOffset = 1060;
  int knobY;
  int grabWidth = 0;
  bool grabbed = false;
  int grabDelta = 0;

 private:
  void PlaceKnob();
  int dragScript_ = -1;  // the run the last move started
};
