/*
 * Shows the carried items in a sliding panel and handles the item held at the pointer. CreatePanel
 * finds the panel and its markers in the interface scene and calls Layout, which fills the cells
 * of the current page; SlideIn and SlideOut move everything through MoveTo; HandleMouse turns the
 * pointer state into paging, tab switches, item events and pick-ups. Nodes found in the scene are
 * only hidden again, while cells, help markers, hint lines and the held node are owned here and
 * deleted.
 */
#include "ui/inventory.h"

#include <map>

#include "scene/object_2d.h"
#include "scene/object_schemas.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "script/event_tables.h"
#include "script/script_registry.h"
#include "text/text_db.h"
#include "ui/adv_interface.h"

namespace {

constexpr int kPanelOrderLevel = 10;
constexpr int kCellOrder = 2001;
constexpr int kHeldOrderLevel = 999999;
constexpr int kHelpOrderLevel = 30;

// Created on first use and never freed, so it can still be reached while static objects are being
// destroyed.
std::map<const CScriptItem*, TItemDynamic>& Dynamics() {
  static auto* map = new std::map<const CScriptItem*, TItemDynamic>;
  return *map;
}

void Place(CSceneNode* node, int orderLevel, int order) {
  if (!node) return;
  if (auto* o = dynamic_cast<CSceneObject2D*>(node->GetObject(ObjectTypeObject2D)))
    if (TPropsObject2D* p = o->Props2D()) {
      p->OrderLevel = orderLevel;
      p->Order = order;
      o->SetDirty(true);
    }
  if (TPropsNode* p = node->Props()) {
    p->ScrollX = 0;
    p->ScrollY = 0;
  }
}

void SetPos(CSceneNode* node, int x, int y) {
  if (!node || !node->Props()) return;
  node->Props()->PosX = static_cast<float>(x);
  node->Props()->PosY = static_cast<float>(y);
}

// Both ends of each range belong to the area.
bool Inside(int x, int y, int x1, int x2, int y1, int y2) {
  if (x1 == 0 && x2 == 0 && y1 == 0 && y2 == 0) return false;  // not configured
  return x >= x1 && x <= x2 && y >= y1 && y <= y2;
}

// Rounds down where plain division truncates towards zero: -1 by 85 gives -1, not 0, and -86 gives
// -2. The divisor must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void SetItemDynamic(const CScriptItem* item, const TItemDynamic& dynamic) {
  // An entry without callbacks is removed rather than stored, so ItemDynamic returns null for such
  // an item.
  if (!dynamic.carried && !dynamic.label && !dynamic.vetoPickUp)
    Dynamics().erase(item);
  else
    Dynamics()[item] = dynamic;
}

// The pointer leads into the map and stays valid until the item's entry is erased.
const TItemDynamic* ItemDynamic(const CScriptItem* item) {
  auto it = Dynamics().find(item);
  return it == Dynamics().end() ? nullptr : &it->second;
}

CInventory::~CInventory() {
  RemovePanel();
  Drop();
}

CScene* CInventory::Ui() const { return owner_.ui_; }

// A carried callback decides alone when there is one; the item's value counts only without it.
bool CInventory::IsCarried(const CScriptItem* item) const {
  if (const TItemDynamic* d = ItemDynamic(item))
    if (d->carried) return d->carried(item);
  return item->value > 0;
}

std::vector<CScriptItem*> CInventory::CarriedItems() const {
  std::vector<CScriptItem*> items;
  const TItemMap& map = ItemMap();
  for (CScriptItem* item = map.First(); item; item = map.Next(item))
    if (IsCarried(item)) items.push_back(item);
  return items;
}

// The caller owns the clone. Null comes back when the interface scene, the name or the source node
// is missing.
CSceneNode* CInventory::CopyNode(const char* name) {
  CScene* ui = Ui();
  CSceneNode* source = ui && name ? ui->FindNode(name) : nullptr;
  return source ? ui->CloneNode(source) : nullptr;
}

// With `still` the panel starts in its open position, otherwise at closedX, ready for SlideIn. The
// first item shown is not reset, so the panel opens on the page it was left on, as far as Layout
// still allows it.
void CInventory::CreatePanel(bool still) {
  RemovePanel();
  CScene* ui = Ui();
  const std::string& name =
      HintEnabled == 1 && !config.hintPanelNode.empty() ? config.hintPanelNode : config.panelNode;
  panel_ = ui && !name.empty() ? ui->FindNode(name.c_str()) : nullptr;
  panelX_ = still ? config.openX : config.closedX;
  speed_ = config.slideSpeed;
  if (panel_) {
    Place(panel_, kPanelOrderLevel, 0);
    SetPos(panel_, panelX_, config.openY);
    panel_->Show();
  }
  hover_ = ui && !config.hoverMarker.empty() ? ui->FindNode(config.hoverMarker.c_str()) : nullptr;
  if (hover_) {
    Place(hover_, config.hoverOrderLevel, config.hoverOrder);
    hover_->Hide();
  }
  heldMarker_ =
      ui && !config.heldCellMarker.empty() ? ui->FindNode(config.heldCellMarker.c_str()) : nullptr;
  if (heldMarker_) {
    Place(heldMarker_, kPanelOrderLevel, kCellOrder + 1);
    heldMarker_->Hide();
  }
  hoverColumn_ = hoverRow_ = -1;
  pressedCell_ = -1;
  AssignItemEvents(config.itemEventScene.c_str(), held_);
  Layout();
  // The hint lines are built only if the hint panel is the one really in use.
  if (panel_ && panel_ == (ui ? ui->FindNode(config.hintPanelNode.c_str()) : nullptr))
    BuildHintPage();
}

void CInventory::RemovePanel() {
  RemoveCells();
  RemoveHelpMarkers();
  RemoveHintPage();
  // The panel, markers and arrows belong to the interface scene, so they are hidden and forgotten,
  // not deleted.
  if (panel_) panel_->Hide();
  panel_ = nullptr;
  if (hover_) hover_->Hide();
  hover_ = nullptr;
  if (heldMarker_) heldMarker_->Hide();
  heldMarker_ = nullptr;
  for (CSceneNode* arrow : {upHover_, upActive_, downHover_, downActive_, tab_})
    if (arrow) arrow->Hide();
  upHover_ = upActive_ = downHover_ = downActive_ = tab_ = nullptr;
}

void CInventory::RemoveCells() {
  for (TInventoryCell& cell : cells_) delete cell.node;
  cells_.clear();
}

// Rebuilds all cells from the carried items. Call it whenever the page, the held item or the
// carried items change; it also corrects the first item and sets the flag for further items that
// paging down depends on.
void CInventory::Layout() {
  RemoveCells();
  const int step = config.pageStep > 0 ? config.pageStep : 1;
  const int cellCount = config.columns * config.rows;
  if (first_ < 0) first_ = 0;
  // Pages start at multiples of the step, so a change in the item count cannot leave the grid
  // between two steps.
  first_ -= first_ % step;
  std::vector<CScriptItem*> items = CarriedItems();
  const int n = static_cast<int>(items.size());
  // Pull the page back while too few items remain from it.
  const int need = cellCount - (cellCount % step) - step + 1;
  while (first_ > 0 && n - first_ < need) first_ -= step;
  if (first_ < 0) first_ = 0;
  // Holds the carried items of all pages, not just the visible one, for CarriedChanged to compare
  // with.
  laidOut_.assign(items.begin(), items.end());
  more_ = false;
  for (int i = first_; i < n; ++i) {
    const int k = i - first_;
    if (k >= cellCount) {
      more_ = true;
      break;
    }
    TInventoryCell cell;
    cell.item = items[static_cast<size_t>(i)];
    cell.column = k % config.columns;
    cell.row = k / config.columns;
    // Cell positions are stored as if the panel were fully open. Whatever draws at a cell
    // subtracts openX and adds the current panel x, so sliding never has to change the cells.
    cell.x = cell.column * config.cellWidth + config.gridX + config.openX;
    cell.y = cell.row * config.cellHeight + config.gridY + config.openY;
    // The held item leaves its cell empty.
    if (cell.item != held_) {
      cell.node = CopyNode(cell.item->nodeName);
      if (cell.node) {
        Place(cell.node, kPanelOrderLevel, kCellOrder);
        SetPos(cell.node, cell.x - config.openX + panelX_, cell.y);
        cell.node->Show();
      }
    }
    cells_.push_back(cell);
  }
  PlaceHeldMarker();
}

// The marker sits on the empty cell of the held item and is hidden when nothing is held or that
// cell is on another page.
void CInventory::PlaceHeldMarker() {
  if (!heldMarker_) return;
  for (const TInventoryCell& cell : cells_)
    if (held_ && cell.item == held_) {
      SetPos(heldMarker_, cell.x - config.openX + panelX_, cell.y);
      if (!heldMarker_->Visible()) heldMarker_->Show();
      return;
    }
  if (heldMarker_->Visible()) heldMarker_->Hide();
}

// The order counts as well as the contents, since it decides which cell an item is in.
bool CInventory::CarriedChanged() const {
  std::vector<CScriptItem*> items = CarriedItems();
  if (items.size() != laidOut_.size()) return true;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i] != laidOut_[i]) return true;
  return false;
}

void CInventory::MoveTo(int x) {
  panelX_ = x;
  SetPos(panel_, x, config.openY);
  for (TInventoryCell& cell : cells_) SetPos(cell.node, cell.x - config.openX + x, cell.y);
  PlaceHeldMarker();
}

// Advances one step per call and speeds up each time: a speed of 10 with an acceleration of 5
// moves 10, 15, then 20. The last step is cut off at openX, and true means the panel has arrived.
bool CInventory::SlideIn() {
  int x = panelX_ + speed_;
  speed_ += config.slideAcceleration;
  const bool arrived = x >= config.openX;
  if (arrived) x = config.openX;
  MoveTo(x);
  return arrived;
}

// Must come before the first SlideOut, because the speed still has the value that SlideIn built
// up.
void CInventory::StartSlideOut() {
  if (hover_) hover_->Hide();
  for (CSceneNode* arrow : {upHover_, upActive_, downHover_, downActive_})
    if (arrow) arrow->Hide();
  upHover_ = upActive_ = downHover_ = downActive_ = nullptr;
  MoveTo(config.openX);
  speed_ = config.slideSpeed;
}

// The position is not clamped; true comes only once the panel is beyond closedX.
bool CInventory::SlideOut() {
  const int x = panelX_ - speed_;
  speed_ += config.slideAcceleration;
  MoveTo(x);
  return x < config.closedX;
}

// The node pointer doubles as the shown state: null means hidden. Repeating the same request each
// frame therefore does nothing, neither a lookup nor another Show.
void CInventory::SetArrow(const std::string& name, CSceneNode*& node, bool shown) {
  if (shown && !node && Ui() && !name.empty()) {
    node = Ui()->FindNode(name.c_str());
    if (node) {
      Place(node, kPanelOrderLevel, kCellOrder + 1);
      node->Show();
    }
  } else if (!shown && node) {
    node->Hide();
    node = nullptr;
  }
}

// The item's label callback comes first, then an active event, then the item's own text. False
// means that there is nothing to show.
bool CInventory::ItemLabel(const CScriptItem* item, int& textId, int& cursorKind) const {
  if (const TItemDynamic* d = ItemDynamic(item))
    if (d->label && d->label(item, textId, cursorKind)) return true;
  if (item->event && item->event->cursorKind != CursorInactive) {
    textId = item->event->textId;
    cursorKind = item->event->cursorKind;
    return true;
  }
  textId = item->textId;
  cursorKind = 0;
  return textId >= 0;
}

// Without a hovered cell the column and row are -1, which matches no cell.
CScriptItem* CInventory::HoveredItem() const {
  for (const TInventoryCell& cell : cells_)
    // The held item's own cell counts as empty.
    if (cell.column == hoverColumn_ && cell.row == hoverRow_ && cell.item != held_)
      return cell.item;
  return nullptr;
}

// Handles one tick of input; true asks the caller to close the panel. The steps run in order of
// priority, and one that uses the click clears it or returns, so that the same click does not also
// act on a cell or close the panel.
bool CInventory::HandleMouse(bool scripted) {
  CAdvInterface& o = owner_;
  // Locking only prevents closing: paging, item events and pick-ups still work.
  const bool locked = o.inventoryLocked || scripted;
  // While a script holds the interface a click only skips speech: it never
  // picks an item up or closes the panel.
  bool click = o.click_ && o.interactive_;
  // 1. Closing requests.
  if (!locked && o.interactive_ && (o.rightClick_ || o.inventoryRequest_)) return true;
  // 2. The wheel pages by whole steps.
  const int step = config.pageStep > 0 ? config.pageStep : 1;
  if (o.wheel_ != 0) {
    // A negative wheel value pages down. Layout has to run at each step here, because it updates
    // the flag that ends the loop at the last page; paging up is limited by the first item alone
    // and needs a single Layout afterwards.
    for (int w = o.wheel_; w < 0 && more_; ++w) {
      first_ += step;
      Layout();
    }
    for (int w = o.wheel_; w > 0 && first_ > 0; --w) first_ = first_ >= step ? first_ - step : 0;
    Layout();
  }
  const int px = o.pointerX_, py = o.pointerY_;
  // The arrow and tab areas are measured from the open position of the panel, not from its current
  // one.
  const int rx = px - config.openX, ry = py - config.openY;
  // 3. and 4. The arrows.
  if (Inside(rx, ry, config.upX1, config.upX2, config.upY1, config.upY2)) {
    if (click && first_ > 0) {
      first_ = first_ >= step ? first_ - step : 0;
      Layout();
      click = false;
    }
    SetArrow(config.upArrowHover, upHover_, true);
    SetArrow(config.upArrowActive, upActive_, false);
  } else {
    SetArrow(config.upArrowHover, upHover_, false);
    SetArrow(config.upArrowActive, upActive_, first_ > 0);
  }
  if (Inside(rx, ry, config.downX1, config.downX2, config.downY1, config.downY2)) {
    if (click && more_) {
      first_ += step;
      Layout();
      click = false;
    }
    SetArrow(config.downArrowHover, downHover_, true);
    SetArrow(config.downArrowActive, downActive_, false);
  } else {
    SetArrow(config.downArrowHover, downHover_, false);
    SetArrow(config.downArrowActive, downActive_, more_);
  }
  // Page tabs (hint page).
  if (HintEnabled == 1 && !config.itemTabNode.empty()) {
    const bool in =
        Inside(rx, ry, config.itemTabX1, config.itemTabX2, config.itemTabY1, config.itemTabY2);
    SetArrow(config.itemTabNode, tab_, in);
    if (in && click) {
      RemoveHintPage();
      // Both tabs share one node pointer, so this tab is hidden before the mode changes; otherwise
      // the other tab would find the pointer in use and not be shown.
      SetArrow(config.itemTabNode, tab_, false);
      if (panel_) panel_->Hide();
      panel_ = Ui() ? Ui()->FindNode(config.panelNode.c_str()) : nullptr;
      if (panel_) {
        Place(panel_, kPanelOrderLevel, 0);
        SetPos(panel_, panelX_, config.openY);
        panel_->Show();
      }
      HintEnabled = 0;
      Layout();
      return false;
    }
  } else if (HintEnabled == 0 && !config.hintTabNode.empty()) {
    const bool in =
        Inside(rx, ry, config.hintTabX1, config.hintTabX2, config.hintTabY1, config.hintTabY2);
    SetArrow(config.hintTabNode, tab_, in);
    if (in && click) {
      SetArrow(config.hintTabNode, tab_, false);
      // The item cells are owned clones and would stay visible over the hint panel.
      RemoveCells();
      if (panel_) panel_->Hide();
      panel_ = Ui() ? Ui()->FindNode(config.hintPanelNode.c_str()) : nullptr;
      if (panel_) {
        Place(panel_, kPanelOrderLevel, 0);
        SetPos(panel_, panelX_, config.openY);
        panel_->Show();
      }
      HintEnabled = 1;
      BuildHintPage();
      return false;
    }
  }
  // 5. The episode's per-frame hook may take the click.
  if (o.config_.hooks.inventoryFrame &&
      o.config_.hooks.inventoryFrame(px, py, click ? ClickLeft : ClickNone))
    click = false;
  // 6. The hovered cell.
  const int gx = px - panelX_ - config.gridX + 1, gy = py - config.openY - config.gridY + 1;
  int column = config.cellWidth > 0 ? FloorDiv(gx, config.cellWidth) : -1;
  int row = config.cellHeight > 0 ? FloorDiv(gy, config.cellHeight) : -1;
  if (column < 0 || column >= config.columns || row < 0 || row >= config.rows) column = row = -1;
  o.label_.clear();
  o.cursorKind_ = 0;
  if (column < 0) {
    if (hover_) hover_->Hide();
    hoverColumn_ = hoverRow_ = -1;
    // A click beside the grid puts the held item back in scripted use, closes an unlocked panel,
    // and does nothing when only the lock is set.
    if (click) {
      if (scripted) {
        o.DropItem();
        Layout();
      } else if (!locked) {
        return true;
      }
    }
    return false;
  }
  // 7. Over a cell.
  const int cornerX = column * config.cellWidth + config.gridX + panelX_;
  const int cornerY = row * config.cellHeight + config.gridY + config.openY;
  if (hover_) {
    SetPos(hover_, cornerX - 32, cornerY - 32);
    if (column != hoverColumn_ || row != hoverRow_ || !hover_->Visible()) {
      hover_->Hide();
      hover_->Show();
    }
  }
  hoverColumn_ = column;
  hoverRow_ = row;
  CScriptItem* item = HoveredItem();
  if (item) {
    int textId = -1, kind = 0;
    if (ItemLabel(item, textId, kind)) {
      const char16_t* text = textId >= 0 ? GetText(textId) : nullptr;
      o.label_ = text ? text : u"";
      o.cursorKind_ = kind;
    }
  } else if (click && held_) {
    o.DropItem();
    return false;
  }
  // 8. A click on an item: its event, else it is picked up.
  if (click && item) {
    bool consumed = false;
    if (item->event && item->event->cursorKind != CursorInactive && item->event->callback) {
      StartScriptThread(item->event->callback, item->event);
      consumed = true;
    }
    // Remembered because the hook below still needs the item after it has been dropped.
    CScriptItem* wasHeld = held_;
    if (held_) o.DropItem();
    // Reports one item used on another, and only when no event script has taken the click.
    if (!consumed && wasHeld && wasHeld != item && o.config_.hooks.itemUnused)
      o.config_.hooks.itemUnused(wasHeld, item);
    if (!consumed) {
      const TItemDynamic* d = ItemDynamic(item);
      // The previously held item has already been dropped, so after a veto the hand is empty.
      if (d && d->vetoPickUp && d->vetoPickUp(item)) return false;
      o.HoldItem(item);
      if (config.stayOpen) {
        // With the panel staying open, events are assigned for the newly held item and Layout
        // empties its cell. Otherwise the pick-up closes the panel unless it is locked.
        AssignItemEvents(config.itemEventScene.c_str(), held_);
        Layout();
      } else {
        return !locked;
      }
    }
  }
  return false;
}

// Marks the items of the current page that have an active event. The markers are placed once from
// the cells as they are now.
void CInventory::ShowHelpMarkers() {
  RemoveHelpMarkers();
  CSceneNode* source = Ui() ? Ui()->FindNode(owner_.config_.cursorHelp.c_str()) : nullptr;
  if (!source) return;
  for (const TInventoryCell& cell : cells_) {
    const CScriptEvent* event = cell.item->event;
    if (!event || event->cursorKind == CursorInactive) continue;
    CSceneNode* marker = Ui()->CloneNode(source);
    if (!marker) continue;
    Place(marker, kHelpOrderLevel, static_cast<int>(helpMarkers_.size()));
    SetPos(marker, cell.x - config.openX + panelX_ + config.helpOffsetX,
           cell.y + config.helpOffsetY);
    marker->Show();
    helpMarkers_.push_back(marker);
  }
}

void CInventory::RemoveHelpMarkers() {
  for (CSceneNode* node : helpMarkers_) delete node;
  helpMarkers_.clear();
}

// Passing null just drops the current item. The item counts as held even when no node could be
// cloned for it.
void CInventory::Hold(CScriptItem* item) {
  Drop();
  if (!item) return;
  held_ = item;
  heldNode_ = CopyNode(item->nodeName);
  if (heldNode_) {
    Place(heldNode_, kHeldOrderLevel, 0);
    SetPos(heldNode_, owner_.pointerX_ + config.heldOffsetX, owner_.pointerY_ + config.heldOffsetY);
    heldNode_->Show();
  }
}

// Deletes only the cloned node; the item itself is not owned.
void CInventory::Drop() {
  delete heldNode_;
  heldNode_ = nullptr;
  held_ = nullptr;
}

// `inside` alone decides whether the node is visible; its position is updated either way.
void CInventory::PlaceHeldNode(int x, int y, bool inside) {
  if (!heldNode_) return;
  SetPos(heldNode_, x + config.heldOffsetX, y + config.heldOffsetY);
  if (inside && !heldNode_->Visible()) heldNode_->Show();
  if (!inside && heldNode_->Visible()) heldNode_->Hide();
}

void CInventory::BuildHintPage() {
  RemoveHintPage();
  // The leading :: selects the free function, which the member of the same name would hide. The
  // returned nodes are owned here.
  hintLines_ = ::BuildHintPage(Ui(), owner_.config_.hints);
}

void CInventory::RemoveHintPage() {
  for (CSceneNode* node : hintLines_) delete node;
  hintLines_.clear();
}
