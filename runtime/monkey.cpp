#include "runtime/monkey.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/event_queue.h"
#include "runtime/play_queries.h"
#include "script/script_registry.h"
#include "script/script_threads.h"
#include "ui/menu_controller.h"

namespace {

int64_t StatusKb(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t length = std::char_traits<char>::length(key);
  while (std::getline(status, line)) {
    if (line.compare(0, length, key) == 0) {
      std::istringstream words(line.substr(length));
      int64_t kb = 0;
      words >> kb;
      return kb;
    }
  }
  return 0;
}

// Menu actions a soak leaves alone while a game is in progress: they would
// throw the story back to its start or to a savegame; quitting ends the run.
bool ActionAllowed(const TMenuWidgetInfo& w, bool gameInProgress) {
  if (w.action == MenuQuit) return false;
  if (!gameInProgress) return true;
  if (w.kind == TMenuWidgetInfo::Slot) return Menu() && Menu()->SaveMode();
  return w.action != MenuNewGame && w.action != MenuYes && w.action != MenuLoad;
}

bool IsExit(const CScriptEvent* event) {
  return event && event->cursorKind >= CursorGoUp && event->cursorKind <= CursorGoRightDown;
}

}  // namespace

int64_t PeakResidentMemoryKb() { return StatusKb("VmHWM:"); }
int64_t ResidentMemoryKb() { return StatusKb("VmRSS:"); }

CMonkey::CMonkey(int64_t frames, uint32_t seed, CInputDriver& input, int64_t firstFrame)
    : frames_(frames), seed_(seed), input_(input), random_(seed), firstFrame_(firstFrame) {
  startedThreads_ = ScriptThreadsStarted();
}

void CMonkey::FrameStarting(int64_t gameFrame) {
  if (finished_) return;
  const int64_t frame = gameFrame - firstFrame_ + 1;
  frame_ = frame;
  if (frame > 1) Check(frame - 1);
  if (!failure_.empty()) {
    finished_ = true;
    return;
  }
  for (int64_t at : kMonkeyMemoryReports)
    if (frame - 1 == at) {
      fprintf(stdout, "monkey: after %lld frames peak resident memory %lld kB\n",
              static_cast<long long>(at), static_cast<long long>(PeakResidentMemoryKb()));
      fflush(stdout);
    }
  if (frame > frames_) {
    finished_ = true;
    return;
  }
  Act();
}

void CMonkey::Check(int64_t frame) {
  std::string scene = CurrentSceneName();
  if (!scene.empty()) scenes_.insert(scene);
  for (const CScriptEvent* event : EventsRunning()) eventsRun_.insert(event);
  if (frame % kMonkeyMemorySampleFrames == 0) residentKb_.push_back(ResidentMemoryKb());

  // A soft lock: the interface stays unsettled (no page, not interactive)
  // while nothing waits for a click; the credits roll on their own.
  std::string unsettled = CreditsRolling() ? "" : UnsettledInterface();
  if (unsettled.empty()) {
    unsettledFrames_ = 0;
  } else {
    ++unsettledFrames_;
    unsettledReason_ = unsettled;
  }

  std::string fault = HeroPlacementFault();
  if (fault.empty()) fault = InterfaceModeFault();
  if (fault.empty() && SceneNodeCount() > kMonkeyMaxSceneNodes)
    fault = std::to_string(SceneNodeCount()) + " scene nodes, more than " +
            std::to_string(kMonkeyMaxSceneNodes);
  if (fault.empty() && BusyThreadCount() > kMonkeyMaxBusyThreads)
    fault = std::to_string(BusyThreadCount()) + " script threads busy, more than " +
            std::to_string(kMonkeyMaxBusyThreads);
  if (fault.empty() && unsettledFrames_ * input_.Step() >= kMonkeySoftLockMs)
    fault = "soft lock: " + unsettledReason_ + " for " +
            std::to_string(unsettledFrames_ * input_.Step() / 1000) +
            " s while no script waits for a click";
  if (!fault.empty())
    failure_ = "monkey: frame " + std::to_string(frame) + ": " + fault + " (seed " +
               std::to_string(seed_) + ")";
}

void CMonkey::ClickAt(int x, int y, bool twice) {
  input_.Move(x, y);
  input_.Click(0);
  if (twice) secondClickFrame_ = int(frame_ + 6);  // 96 ms on: a double click
}

void CMonkey::Drag() {
  const TViewState& view = ViewState();
  input_.Press(0);
  input_.Move(Random(view.logicalWidth), Random(view.logicalHeight));
  input_.Release(0);
}

// One action every few frames, so scripts, walks and slides get to run.
void CMonkey::Act() {
  if (secondClickFrame_ >= 0 && frame_ >= secondClickFrame_) {
    secondClickFrame_ = -1;
    if (input_.ClickDue(kDoubleClickSpacingMs)) input_.Click(0);
    return;
  }
  if (Random(6) != 0) return;
  if (MenuPageActive())
    ActInMenu();
  else if (InventoryOpen())
    ActInInventory();
  else
    ActInScene();
}

void CMonkey::ActInMenu() {
  const bool inGame = GameInProgress();
  int roll = Random(100);
  if (roll < 60) {
    std::vector<TPoint> points;
    for (const TMenuWidgetInfo& w : Menu()->ActiveWidgets())
      if (w.enabled && w.kind != TMenuWidgetInfo::Slider && ActionAllowed(w, inGame))
        points.push_back({w.x + w.width / 2, w.y + w.height / 2});
    if (points.empty() || !input_.ClickDue(kClickSpacingMs)) return;
    TPoint p = points[size_t(Random(int(points.size())))];
    ClickAt(p.x, p.y, false);
  } else if (roll < 75) {
    // A game in progress goes back to its scene.
    if (inGame) input_.Key(0);  // Escape
  } else if (roll < 85) {
    input_.Wheel(Random(2) ? 1 : -1);
  } else {
    const TViewState& view = ViewState();
    input_.Move(Random(view.logicalWidth), Random(view.logicalHeight));
  }
}

// Clicking a cell takes its item, a second cell with an item held combines
// the two; a right click closes the panel with the item kept in hand.
void CMonkey::ActInInventory() {
  if (!InventoryStill()) return;
  int roll = Random(100);
  std::vector<TPoint> cells = InventoryCells();
  if (roll < 55 && !cells.empty()) {
    if (!input_.ClickDue(kClickSpacingMs)) return;
    TPoint p = cells[size_t(Random(int(cells.size())))];
    ClickAt(p.x, p.y, false);
  } else if (roll < 80) {
    input_.Click(1);
  } else if (roll < 90) {
    input_.Wheel(Random(2) ? 1 : -1);
  } else {
    const TViewState& view = ViewState();
    if (!input_.ClickDue(kClickSpacingMs)) return;
    ClickAt(Random(view.logicalWidth), Random(view.logicalHeight), false);
  }
}

void CMonkey::ActInScene() {
  const TViewState& view = ViewState();
  const bool inGame = GameInProgress();
  // Walks are let arrive: a click while the hero walks is rare.
  const bool leftClicks = !(inGame && HeroWalking() && Random(10) != 0);
  int roll = Random(100);
  if (roll < 45) {
    if (!leftClicks || !input_.ClickDue(kClickSpacingMs)) return;
    std::vector<THotspotTarget> targets = HotspotTargets();
    if (targets.empty()) {
      ClickAt(Random(view.logicalWidth), Random(view.logicalHeight), false);
      return;
    }
    // What moves the story: hotspots not clicked yet with what is in hand,
    // exits now and then, else any hotspot.
    const std::string held = HeldItem();
    const std::string where = CurrentSceneName() + "/";
    std::vector<const THotspotTarget*> fresh, exits;
    for (const THotspotTarget& t : targets) {
      if (!clicked_.count(where + t.node + "/" + held)) fresh.push_back(&t);
      if (held.empty() && IsExit(t.event)) exits.push_back(&t);
    }
    const THotspotTarget* target = &targets[size_t(Random(int(targets.size())))];
    if (!exits.empty() && Chance(15))
      target = exits[size_t(Random(int(exits.size())))];
    else if (!fresh.empty() && Chance(70))
      target = fresh[size_t(Random(int(fresh.size())))];
    clicked_.insert(where + target->node + "/" + held);
    ClickAt(target->point.x, target->point.y, inGame && Chance(50));
  } else if (roll < 55) {
    input_.Click(1);  // the inventory, where items are taken and combined
  } else if (roll < 65) {
    if (!leftClicks || !input_.ClickDue(kClickSpacingMs)) return;
    ClickAt(Random(view.logicalWidth), Random(view.logicalHeight), Chance(30));
  } else if (roll < 72) {
    input_.Move(Random(view.logicalWidth), Random(view.logicalHeight));
  } else if (roll < 78) {
    input_.Wheel(Random(2) ? 1 : -1);
  } else if (roll < 82) {
    if (leftClicks && input_.ClickDue(kClickSpacingMs)) Drag();
  } else if (roll < 88) {
    input_.Key(8);  // Space: the hotspot markers
    input_.Char(' ');
  } else if (roll < 94) {
    static const int kKeys[] = {9, 10, 4, 5, 6, 7};  // Enter, Tab, the arrows
    input_.Key(kKeys[Random(6)]);
  } else if (roll < 96 || !inGame) {
    // Escape opens the menu; from a game, rarely, so the story gets on.
    if (!inGame || Chance(25)) input_.Key(0);
  } else {
    input_.Char('a' + Random(26));
  }
}

std::string CMonkey::Summary() const {
  std::string names;
  for (const std::string& s : scenes_) names += (names.empty() ? "" : ", ") + s;
  // Growth of the resident memory after the caches have filled: a line
  // fitted through the samples, in per cent of their mean per 10,000 frames.
  double slope = 0;
  std::vector<std::pair<double, double>> points;
  for (size_t i = 0; i < residentKb_.size(); ++i) {
    const double frame = double((i + 1) * kMonkeyMemorySampleFrames);
    if (frame > kMonkeySlopeStart) points.push_back({frame, double(residentKb_[i])});
  }
  if (points.size() >= 2) {
    double mx = 0, my = 0;
    for (auto& [x, y] : points) mx += x, my += y;
    mx /= double(points.size());
    my /= double(points.size());
    double sxy = 0, sxx = 0;
    for (auto& [x, y] : points) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
    if (sxx > 0 && my > 0) slope = sxy / sxx * 10000.0 / my * 100.0;
  }
  std::ostringstream out;
  out << "monkey: seed " << seed_ << ", " << frames_ << " frames, " << scenes_.size()
      << " scenes visited (" << names << "), " << (ScriptThreadsStarted() - startedThreads_)
      << " events run (" << eventsRun_.size() << " distinct hotspot and item events), "
      << "peak resident memory " << PeakResidentMemoryKb() << " kB";
  if (points.size() >= 2) {
    char growth[64];
    snprintf(growth, sizeof growth, ", growth after frame %lld %.2f %% per 10000 frames",
             static_cast<long long>(kMonkeySlopeStart), slope);
    out << growth;
  }
  return out.str();
}
