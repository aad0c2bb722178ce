#pragma once
// Dialog choices: the player picks one of several conversation themes, each
// of which runs a script. Themes are registered under the name of their set
// and visited in registration order; a set's current mask selects the
// available ones.

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_threads.h"

class CScene;
class CSceneNode;
class CAdvInterface;

enum TDialogThemeKind {
  ThemeOpening = 0,      // run first; clears the leave-preference flag
  ThemeOpeningKeep = 1,  // run first
  ThemeOrdinary = 2,
  ThemeLeave = 3,
  ThemeLeaveAlternative = 4,
};

class DialogTheme {
 public:
  // `setName` must outlive the theme (a string literal). Registers it.
  DialogTheme(const char* setName, int kind, uint32_t mask, int textId, ScriptFunction script);
  ~DialogTheme();
  DialogTheme(const DialogTheme&) = delete;
  DialogTheme& operator=(const DialogTheme&) = delete;

  const char* setName;
  int kind;
  uint32_t mask;
  int textId;  // -1: the default text
  ScriptFunction script;
};

// The registered themes of a set, in registration order.
std::vector<DialogTheme*> DialogThemesOf(const char* setName);

struct DialogThemeSet {
  const char* name = nullptr;
  uint32_t mask = 0;  // a theme is available when its mask shares a bit
};

struct TDialogConfig {
  std::string rowNode;        // row background
  std::string highlightNode;  // selected-row highlight
  int rowHeight = 85;
  int textOffsetY = 0;
  int defaultTextId = 3459;
  int textR = 209, textG = 145, textB = 3;
  int maxRows = 19;
};

// A row of the choice list as drawn.
struct TDialogRow {
  DialogTheme* theme = nullptr;
  CSceneNode* background = nullptr;
  CSceneNode* text = nullptr;
  int x = 0, y = 0, width = 0, height = 0;  // the background's screen rectangle
  float textScale = 1.0f;
};

class CDialogChoices {
 public:
  explicit CDialogChoices(CAdvInterface& owner) : owner_(owner) {}
  ~CDialogChoices();
  CDialogChoices(const CDialogChoices&) = delete;
  CDialogChoices& operator=(const CDialogChoices&) = delete;

  TDialogConfig config;

  // Hands a set over; the interface takes it at its next tick (when its
  // mode is not dialog). The set must live until the dialog ends.
  void Request(DialogThemeSet* set) { pending_ = set; }
  bool Pending() const { return pending_ != nullptr; }
  // Starts the pending set (the tick's dialog step).
  void StartPending();
  // The mode-0 work of each tick.
  void Tick();
  // Removes rows and highlight and drops the set (scene entry).
  void Reset();

  // Queries.
  DialogThemeSet* Set() const { return set_; }
  const std::vector<TDialogRow>& Rows() const { return rows_; }
  int RunningThread() const { return thread_; }
  bool LeavePreference() const { return preferAlternative_; }
  int HighlightedRow() const { return highlighted_; }

  // The candidates of the choice list for the current mask (the ordinary
  // themes, then at most one leave theme).
  std::vector<DialogTheme*> Candidates() const;

 private:
  void Build();
  void RemoveRows();
  void RunTheme(DialogTheme* theme);

  CAdvInterface& owner_;
  DialogThemeSet* pending_ = nullptr;
  DialogThemeSet* set_ = nullptr;
  std::vector<TDialogRow> rows_;
  CSceneNode* highlight_ = nullptr;
  int thread_ = -1;
  bool preferAlternative_ = true;
  int highlighted_ = -1;
  int lastPointerX_ = -1, lastPointerY_ = -1;
};
