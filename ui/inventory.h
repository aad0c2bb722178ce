#pragma once
// The inventory panel of the adventure interface: it slides in from the left
// and shows the carried items in a grid of pages. The player reads item
// labels, uses an item, combines two, or picks one up to use on the scene.

#include <string>
#include <vector>

class CScene;
class CSceneNode;
class CScriptItem;
class CScriptEvent;
class CAdvInterface;

// Node names are nodes of the interface scene; the episode's start fills
// them (empty: that element is not drawn).
struct TInventoryConfig {
  std::string panelNode;  // the item panel
  // The registered scene whose item events (use, combine) the panel runs.
  std::string itemEventScene;
  std::string hintPanelNode;  // the hint page's panel; empty: none
  int columns = 6, rows = 3;
  int cellWidth = 192, cellHeight = 192;
  int gridX = 310, gridY = 100;  // grid origin inside the panel
  int openX = 0, openY = 0;      // panel position when open
  int closedX = -526;            // panel x when closed
  int pageStep = 6;              // items per scroll step
  std::string hoverMarker;       // drawn at the hovered cell's corner - (32, 32)
  int hoverOrderLevel = 3, hoverOrder = 0;
  // Framed over the empty cell of the held item while the panel is open, so
  // the player sees which item is in hand; empty: none.
  std::string heldCellMarker;
  std::string upArrowHover, upArrowActive;
  std::string downArrowHover, downArrowActive;
  // Arrow rectangles relative to the panel's open position; all 0: none.
  int upX1 = 0, upX2 = 0, upY1 = 0, upY2 = 0;
  int downX1 = 0, downX2 = 0, downY1 = 0, downY2 = 0;
  int heldOffsetX = 20, heldOffsetY = 20;
  int helpOffsetX = 96, helpOffsetY = 96;  // help marker from a cell's corner
  bool stayOpen = true;                    // after picking up an item
  // Page tabs of the panel (hint page); empty node: no tab.
  std::string itemTabNode, hintTabNode;
  int itemTabX1 = 0, itemTabX2 = 0, itemTabY1 = 0, itemTabY2 = 0;
  int hintTabX1 = 0, hintTabX2 = 0, hintTabY1 = 0, hintTabY2 = 0;
  int slideSpeed = 40, slideAcceleration = 15;
};

// What an item may ask the panel through its dynamic callback.
struct TItemDynamic {
  // True while the item counts as carried (besides its value).
  bool (*carried)(const CScriptItem* item) = nullptr;
  // A label and cursor kind in place of its own; false: none.
  bool (*label)(const CScriptItem* item, int& textId, int& cursorKind) = nullptr;
  // True vetoes picking the item up.
  bool (*vetoPickUp)(const CScriptItem* item) = nullptr;
};
// Registers (or with all fields null removes) the callbacks of an item.
void SetItemDynamic(const CScriptItem* item, const TItemDynamic& dynamic);
const TItemDynamic* ItemDynamic(const CScriptItem* item);

// An item shown in the panel, with its cell.
struct TInventoryCell {
  CScriptItem* item = nullptr;
  CSceneNode* node = nullptr;  // the copy of the item's node (null: left empty)
  int column = 0, row = 0;
  int x = 0, y = 0;  // screen position of the cell's corner with the panel open
};

class CInventory {
 public:
  explicit CInventory(CAdvInterface& owner) : owner_(owner) {}
  ~CInventory();
  CInventory(const CInventory&) = delete;
  CInventory& operator=(const CInventory&) = delete;

  TInventoryConfig config;

  // The carried items in inventory order (value above 0 or the dynamic
  // callback says so).
  std::vector<CScriptItem*> CarriedItems() const;
  bool IsCarried(const CScriptItem* item) const;

  // Creates the panel at the closed position (or at the open position when
  // `still`, for the scripted screen), the hover marker, and lays out.
  void CreatePanel(bool still);
  // Removes the panel, the cells, the marker and the arrows.
  void RemovePanel();
  // Recomputes the page (with the pull-back rule) and the cell nodes.
  void Layout();
  // Moves panel and cells to panel x `x`.
  void MoveTo(int x);
  // The held-cell frame over the held item's cell, or hidden.
  void PlaceHeldMarker();
  // One slide tick; true when the slide has arrived (open or closed).
  bool SlideIn();
  bool SlideOut();
  void StartSlideOut();

  // Mouse handling of modes 3 and 8 (`scripted`: mode 8). Returns true when
  // the panel asks to close.
  bool HandleMouse(bool scripted);
  // Help markers over the cells whose items have a usable event.
  void ShowHelpMarkers();
  void RemoveHelpMarkers();

  // The held item and its node (order level 999999, follows the pointer).
  void Hold(CScriptItem* item);
  void Drop();
  CScriptItem* Held() const { return held_; }
  CSceneNode* HeldNode() const { return heldNode_; }
  // The held item's node follows the pointer (hidden outside the window).
  void PlaceHeldNode(int x, int y, bool inside);

  // Queries.
  bool PanelExists() const { return panel_ != nullptr; }
  int PanelX() const { return panelX_; }
  int First() const { return first_; }
  void SetFirst(int first) { first_ = first; }
  bool MoreItems() const { return more_; }
  const std::vector<TInventoryCell>& Cells() const { return cells_; }
  int HoverColumn() const { return hoverColumn_; }
  int HoverRow() const { return hoverRow_; }
  // The item under the pointer's cell, null when none.
  CScriptItem* HoveredItem() const;
  // The carried-items signature seen at the last layout (re-layout when it
  // changes while the panel is open).
  bool CarriedChanged() const;
  // The label and cursor kind of an item (dynamic override, handling event,
  // own text); false when it has none.
  bool ItemLabel(const CScriptItem* item, int& textId, int& cursorKind) const;

  // The hint page (built when the panel shows the hint page).
  void BuildHintPage();
  void RemoveHintPage();

 private:
  CScene* Ui() const;
  CSceneNode* CopyNode(const char* name);
  void RemoveCells();
  void SetArrow(const std::string& name, CSceneNode*& node, bool shown);

  CAdvInterface& owner_;
  CSceneNode* panel_ = nullptr;
  CSceneNode* hover_ = nullptr;
  CSceneNode* heldMarker_ = nullptr;
  CSceneNode* upHover_ = nullptr;
  CSceneNode* upActive_ = nullptr;
  CSceneNode* downHover_ = nullptr;
  CSceneNode* downActive_ = nullptr;
  CSceneNode* tab_ = nullptr;
  std::vector<CSceneNode*> helpMarkers_;
  std::vector<CSceneNode*> hintLines_;
  std::vector<TInventoryCell> cells_;
  std::vector<const CScriptItem*> laidOut_;
  CScriptItem* held_ = nullptr;
  CSceneNode* heldNode_ = nullptr;
  int first_ = 0;
  bool more_ = false;
  int hoverColumn_ = -1, hoverRow_ = -1;
  int pressedCell_ = -1;
  int panelX_ = 0;
  int speed_ = 40;
};
