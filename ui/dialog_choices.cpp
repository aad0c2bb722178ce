/*
 * Runs a conversation as a loop of choosing a theme and running its script. DialogTheme objects
 * add themselves to a shared registry, and a set's name and mask select from it. StartPending
 * takes over the requested set and runs an opening theme or builds the rows; Tick then waits for
 * the script, rebuilds the rows when it ends, or turns a click into the next script. When no theme
 * is available any more, Build gives the interface back to play.
 */
#include "ui/dialog_choices.h"

#include <algorithm>
#include <cstring>

#include "engine/log.h"
#include "scene/object_2d.h"
#include "scene/object_schemas.h"
#include "scene/object_text.h"
#include "scene/scene.h"
#include "scene/scene_node.h"
#include "text/text_db.h"
#include "ui/adv_interface.h"

namespace {

// Backgrounds use this order, the highlight the next one and the texts the one after, so the
// highlight lies between a row and its text.
constexpr int kRowOrder = 5000;

// Created on first use and never freed, so themes that are static objects can register and
// unregister whatever the order of static construction and destruction.
std::vector<DialogTheme*>& Themes() {
  static auto* themes = new std::vector<DialogTheme*>;
  return *themes;
}

bool Available(const DialogTheme* theme, const DialogThemeSet* set) {
  return set && (theme->mask & set->mask) != 0;
}

bool Covers(CSceneNode* node, float x, float y) {
  float l, r, t, b;
  return node && node->Bounds(true, l, r, t, b) && x >= l && x < r && y >= t && y < b;
}

}  // namespace

DialogTheme::DialogTheme(const char* setName_, int kind_, uint32_t mask_, int textId_,
                         ScriptFunction script_)
    : setName(setName_), kind(kind_), mask(mask_), textId(textId_), script(script_) {
  Themes().push_back(this);
}

DialogTheme::~DialogTheme() {
  auto& list = Themes();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Returns a fresh list of pointers, so a caller's loop is not disturbed if the registry changes
// meanwhile. The themes stay owned by whoever constructed them.
std::vector<DialogTheme*> DialogThemesOf(const char* setName) {
  std::vector<DialogTheme*> themes;
  if (!setName) return themes;
  for (DialogTheme* theme : Themes())
    if (theme->setName && std::strcmp(theme->setName, setName) == 0) themes.push_back(theme);
  return themes;
}

CDialogChoices::~CDialogChoices() { RemoveRows(); }

// Only forgets the thread: a script that is still running is not stopped here.
void CDialogChoices::Reset() {
  RemoveRows();
  set_ = pending_ = nullptr;
  thread_ = -1;
}

void CDialogChoices::RemoveRows() {
  for (TDialogRow& row : rows_) {
    delete row.background;
    delete row.text;
  }
  rows_.clear();
  delete highlight_;
  highlight_ = nullptr;
  highlighted_ = -1;
}

// Switches all four interface states off while the theme's script runs. The thread number kept
// here is what Tick polls to learn that the script has ended.
void CDialogChoices::RunTheme(DialogTheme* theme) {
  thread_ = theme->script ? StartScriptThread(theme->script, theme) : -1;
  owner_.SetInterfaceState(false, false, false, false);
}

void CDialogChoices::StartPending() {
  set_ = pending_;
  pending_ = nullptr;
  if (!set_) return;
  owner_.mode_ = ModeDialog;
  owner_.label_.clear();
  owner_.cursorKind_ = 0;
  // Set anew for each conversation, so the preference left by the previous one does not carry
  // over.
  preferAlternative_ = true;
  for (DialogTheme* theme : DialogThemesOf(set_->name)) {
    if ((theme->kind != ThemeOpening && theme->kind != ThemeOpeningKeep) || !Available(theme, set_))
      continue;
    if (theme->kind == ThemeOpening) preferAlternative_ = false;
    // The first available opening theme in registration order wins and later ones are ignored.
    // Rows are not built yet; Tick does that once the script has ended.
    RunTheme(theme);
    return;
  }
  Build();
}

std::vector<DialogTheme*> CDialogChoices::Candidates() const {
  std::vector<DialogTheme*> candidates;
  DialogTheme* leave = nullptr;
  const int preferred = preferAlternative_ ? ThemeLeaveAlternative : ThemeLeave;
  for (DialogTheme* theme : DialogThemesOf(set_ ? set_->name : nullptr)) {
    if (!Available(theme, set_)) continue;
    if (theme->kind == ThemeOrdinary) candidates.push_back(theme);
    if (theme->kind == ThemeLeave || theme->kind == ThemeLeaveAlternative) {
      // The first leave theme found is kept until one of the preferred kind turns up, which then
      // stays. With the alternative preferred and kinds 3, 4, 4 registered, the first 4 is chosen;
      // with kinds 3, 3 it is the first 3.
      if (!leave || (theme->kind == preferred && leave->kind != preferred)) leave = theme;
    }
  }
  if (leave) candidates.push_back(leave);
  return candidates;
}

void CDialogChoices::Build() {
  RemoveRows();
  std::vector<DialogTheme*> candidates = Candidates();
  // Nothing left to say ends the dialog: the set is dropped and all four interface states come
  // back on.
  if (candidates.empty()) {
    set_ = nullptr;
    owner_.mode_ = ModePlay;
    owner_.SetInterfaceState(true, true, true, true);
    return;
  }
  if (static_cast<int>(candidates.size()) > config.maxRows) {
    Log(LogFatal, "Too much themes!");
    return;
  }
  // A single candidate is no choice, so its script starts at once without showing a row.
  if (candidates.size() == 1) {
    RunTheme(candidates[0]);
    return;
  }
  CScene* ui = owner_.ui_;
  const int w = owner_.ScreenWidth(), h = owner_.ScreenHeight();
  const int n = static_cast<int>(candidates.size());
  // The rows are stacked upwards from 5 units above the bottom edge. With a height of 1080, three
  // rows of 85 start at 1080 - 255 - 5 = 820, then 905 and 990.
  const int y0 = h - n * config.rowHeight - 5;
  CSceneNode* source =
      ui && !config.rowNode.empty() ? ui->FindNode(config.rowNode.c_str()) : nullptr;
  for (int i = 0; i < n; ++i) {
    TDialogRow row;
    row.theme = candidates[static_cast<size_t>(i)];
    row.y = y0 + i * config.rowHeight;
    row.height = config.rowHeight;
    if (source && (row.background = ui->CloneNode(source))) {
      if (auto* o = dynamic_cast<CSceneObject2D*>(row.background->GetObject(ObjectTypeObject2D)))
        if (TPropsObject2D* p = o->Props2D()) {
          p->OrderLevel = 0;
          p->Order = kRowOrder;
        }
      if (TPropsNode* p = row.background->Props()) {
        p->ScrollX = p->ScrollY = 0;
        p->PivotType = PivotLeftUp;
      }
      row.background->Show();
      float l = 0, r = 0, t = 0, b = 0;
      // The width is known only from the clone's bounds, so the row is centred after the
      // measurement.
      if (row.background->Bounds(false, l, r, t, b)) row.width = static_cast<int>(r - l);
      row.x = (w - row.width) / 2;
      row.background->Props()->PosX = static_cast<float>(row.x);
      row.background->Props()->PosY = static_cast<float>(row.y);
    } else {
      row.width = w;
    }
    if (ui && (row.text = ui->CreateNode(nullptr, nullptr))) {
      auto* text = dynamic_cast<CSceneObjectText*>(row.text->AddObjectOfType(ObjectTypeText));
      if (text && text->PropsText()) {
        TPropsText* rec = text->PropsText();
        rec->Font = 0;
        rec->Text = row.theme->textId >= 0 ? row.theme->textId : config.defaultTextId;
        rec->MaxWidth = 3 * w;
        rec->OrderLevel = 0;
        rec->Order = kRowOrder + 2;
        rec->Color = {static_cast<uint8_t>(config.textR), static_cast<uint8_t>(config.textG),
                      static_cast<uint8_t>(config.textB), 255};
      }
      TPropsNode* p = row.text->Props();
      p->PivotType = PivotCenterUp;
      p->ScrollX = p->ScrollY = 0;
      p->PosX = static_cast<float>(w / 2);
      p->PosY = static_cast<float>(row.y + config.textOffsetY);
      row.text->Show();
      float l = 0, r = 0, t = 0, b = 0;
      // A text wider than the screen less 40 is shrunk to fit and centred in the row's height
      // again. At a screen width of 1920, a text 2350 wide and 50 high gets the scale 1880 / 2350
      // = 0.8; its height becomes 40 and it starts (85 - 40) / 2 = 22.5 below the row's top.
      if (row.text->Bounds(false, l, r, t, b) && r - l > w - 40) {
        row.textScale = (w - 40) / (r - l);
        p->ScaleX = p->ScaleY = row.textScale;
        p->PosY = row.y + (config.rowHeight - (b - t) * row.textScale) / 2;
      }
    }
    rows_.push_back(row);
  }
  CSceneNode* hl =
      ui && !config.highlightNode.empty() ? ui->FindNode(config.highlightNode.c_str()) : nullptr;
  if (hl && (highlight_ = ui->CloneNode(hl))) {
    if (auto* o = dynamic_cast<CSceneObject2D*>(highlight_->GetObject(ObjectTypeObject2D)))
      if (TPropsObject2D* p = o->Props2D()) {
        p->OrderLevel = 0;
        p->Order = kRowOrder + 1;
      }
    if (TPropsNode* p = highlight_->Props()) {
      p->ScrollX = p->ScrollY = 0;
      p->PivotType = PivotLeftUp;
    }
  }
  owner_.SetInterfaceState(true, false, false, false);
}

void CDialogChoices::Tick() {
  if (thread_ != -1) {
    if (IsScriptThreadRunning(thread_)) return;
    thread_ = -1;
    // Candidates are collected afresh, so mask changes made by the script show up in the new rows.
    if (set_) Build();
    return;
  }
  if (!set_) {
    owner_.mode_ = ModePlay;
    return;
  }
  const int n = static_cast<int>(rows_.size());
  if (n == 0) return;
  const int px = owner_.pointerX_, py = owner_.pointerY_;
  const int h = owner_.ScreenHeight();
  int r = -1;
  // The pointer strips begin 5 units above the drawn rows. At a height of 1080 with three rows the
  // top is 815, so 815 to 899 selects row 0, which is drawn from 820.
  const int top = h - n * config.rowHeight - 10;
  // The sign is tested before dividing, because integer division truncates towards zero: -3 / 85
  // would give row 0.
  if (py - top >= 0 && (py - top) / config.rowHeight < n) {
    const int candidate = (py - top) / config.rowHeight;
    const TDialogRow& row = rows_[static_cast<size_t>(candidate)];
    // The strip has already settled the vertical position, so the row's own y + 1 is passed and
    // the pointer's x decides. Without a background the strip counts across the whole width.
    const bool overRow = row.background ? Covers(row.background, static_cast<float>(px),
                                                 static_cast<float>(row.y + 1))
                                        : true;
    if (overRow) r = candidate;
  }
  if (owner_.pointerMoved_ || owner_.click_ || r != highlighted_) {
    highlighted_ = r;
    if (highlight_) {
      if (r >= 0) {
        const TDialogRow& row = rows_[static_cast<size_t>(r)];
        highlight_->Props()->PosX = static_cast<float>(row.x);
        // Gives the same y as the row itself: for row 1 of 3 at a height of 1080, 1080 - 170 - 5 =
        // 905.
        highlight_->Props()->PosY = static_cast<float>(h - config.rowHeight * (n - r) - 5);
        if (!highlight_->Visible()) highlight_->Show();
      } else if (highlight_->Visible()) {
        highlight_->Hide();
      }
    }
  }
  if (owner_.click_ && r >= 0) {
    // The theme is read out first, since RemoveRows empties the vector that holds it.
    DialogTheme* theme = rows_[static_cast<size_t>(r)].theme;
    RemoveRows();
    RunTheme(theme);
  }
}
